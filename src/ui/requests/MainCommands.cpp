/*
 * Holds the fixed table of the requests window's commands and strips accelerator marks from
 * captions. RequestsWindow::createActions turns each entry into one QAction whose object name is
 * the entry's name. The menus, the toolbars and the command handlers then find those actions by
 * that same name, so a name in this table must match the names used there.
 */
#include "ui/requests/MainCommands.h"

namespace ui {

// The table is a function-local static. It is built on the first call, which C++ makes
// thread-safe, and it lives until exit. Every caller reads the same instance through the returned
// reference.
const QVector<MainCommand>& mainCommands()
{
    // Each brace fills MainCommand in member order: name, caption, hint, shortcut, icon,
    // checkable. Trailing members that are left out keep their defaults, so an entry with no icon
    // gets SP_CustomBase and shows no picture. A hint of {} gets no hint at all. Only aStatusBar
    // and aNotLoadSprav are checkable. Captions carry '&' accelerators, and hints put the short
    // text before '|' and the long one after it.
    static const QVector<MainCommand> commands{
        {"aNew", QStringLiteral("Новая заявка"), QStringLiteral("Создать|Создание новой заявки"), QKeySequence(Qt::Key_F3),
         QStyle::SP_FileIcon},
        {"aCopy", QStringLiteral("Создать заявку из старой"),
         QStringLiteral("Создать заявку из старой|Создание новой заявки на основе ранее введенной"), {},
         QStyle::SP_FileDialogDetailedView},
        {"aDel", QStringLiteral("&Удалить"), QStringLiteral("Удалить|Удаление заявки"), {}, QStyle::SP_TrashIcon},
        {"aAttach", QStringLiteral("Прикреплённые файлы"),
         QStringLiteral("Прикреплённые файлы|Работа с прикреплёнными к заявке файлами"), {}, QStyle::SP_DirOpenIcon},
        {"aJournal", QStringLiteral("История изменений"),
         QStringLiteral("История изменений|Просмотр истории работы с заявкой"), {}, QStyle::SP_FileDialogInfoView},
        {"aLoadSprav", QStringLiteral("&Обновить справочники"),
         QStringLiteral("Обновить справочники|Обновление справочников программы через интранет"), {},
         QStyle::SP_ArrowDown},
        {"aLoadAccepted", QStringLiteral("Загрузить утвержденную заявку"),
         QStringLiteral("Загрузить утвержденную заявку|Загрузить утвержденную заявку из Департамента за дату по умолчанию"),
         {}},
        {"aCommon", QStringLiteral("Итоговая заявка по ЛПУ"),
         QStringLiteral("Создать итоговую заявку по ЛПУ|Создание итоговой заявки по ЛПУ"), {},
         QStyle::SP_FileDialogListView},
        {"aUpload", QStringLiteral("Выгрузить заявку в Департамент"),
         QStringLiteral("Выгрузить заявку в Департамент|Выгрузка итоговой заявки в Департамент"), {}, QStyle::SP_ArrowUp},
        {"aPrint", QStringLiteral("&Печать..."), QStringLiteral("Список|Вывод в Word декларации"),
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"aExit", QStringLiteral("Вы&ход"), QStringLiteral("Выход|Завершение работы с программой"),
         QKeySequence(Qt::ALT | Qt::Key_X)},
        {"aStatusBar", QStringLiteral("&Строка состояния"),
         QStringLiteral("Строка состояния|Вывод и скрытие строки состояния"), {}, QStyle::SP_CustomBase, true},
        {"aNotLoadSprav", QStringLiteral("Не обновлять справочники"),
         QStringLiteral("Не обновлять справочники|Не производить обновление справочников через веб-сервис"), {},
         QStyle::SP_CustomBase, true},
        {"aRefresh", QStringLiteral("О&бновить"), QStringLiteral("Обновить|Обновление содержимого окна"),
         QKeySequence(Qt::Key_F5), QStyle::SP_BrowserReload},
        {"aOpenReg", QStringLiteral("Открыть регистр"), {}, {}, QStyle::SP_DirHomeIcon},
        {"aCompare", QStringLiteral("Сравнительная потребность"),
         QStringLiteral("Сравнить с регистром|Сравнительная потребность"), {}, QStyle::SP_FileDialogContentsView},
        {"aCalcByReg", QStringLiteral("Заполнить заявку по регистру"),
         QStringLiteral("Заполнить|Заполнить заявку по данным регистра"), {}, QStyle::SP_DialogApplyButton},
        {"aLoadReq", QStringLiteral("Обновить заявку в \"Quendal\""), {}, {}},
        // Reference tables from a DBF file; administrators only.
        {"aImport", QStringLiteral("Загрузка"), {}, {}},
        // Kept for the reference export, but not shown in this window.
        {"aSprExp", QStringLiteral("Выгрузка справочников"), {}, {}},
        {"aChangeBase", QStringLiteral("Выбрать БД"), {}, {}},
        {"aParams", QStringLiteral("П&араметры..."), QStringLiteral("Параметры|Изменение параметров программы"), {},
         QStyle::SP_ComputerIcon},
        {"aPodr", QStringLiteral("Подразделения ЛПУ"), {}, {}},
        {"aUsers", QStringLiteral("Пользователи"), {}, {}},
        // The ellipsis of the lines' file column: the attachments of one medicine.
        {"aLineFiles", QStringLiteral("Прикреплённые файлы лекарственного средства"), {}, {}},
        // The ellipses of the lines' register columns: the medicine's lines in the summary register.
        {"aLineRegister", QStringLiteral("Схемы лечения лекарственного средства по регистру"), {}, {}},
        {"aLineRegisterChanges", QStringLiteral("Изменения регистра по лекарственному средству"), {}, {}},
        {"aAbout", QStringLiteral("&О программе"), QStringLiteral("О программе|Вывод сведений о программе"), {}},
        {"aManual", QStringLiteral("Руководство"), QStringLiteral("Руководство|Открытие руководства пользователя"), {}},
    };
    return commands;
}

// Every '&' is removed, not only the first, so "Вы&ход" becomes "Выход". A doubled "&&", which Qt
// shows as a literal ampersand, loses both characters.
QString plainCaption(const QString& caption)
{
    QString text = caption;
    text.remove(u'&');
    return text;
}

}  // namespace ui
