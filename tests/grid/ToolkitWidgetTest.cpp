/*
 * Drives the toolkit's widgets through Qt Test with real clicks, keys and events: the two-list
 * column chooser and its dialog, the text-lines dialog and its spreadsheet export, dialog scaling,
 * routing of hints to a status bar, the keyed combo box, tooltips for cut combo text and
 * runWithProgress. Modal windows are answered by ModalCatcher, which has to be armed before the
 * click or call that opens them, because that call does not return until the window closes. The
 * spreadsheet check runs the system's unzip, so that tool has to be on the path.
 */
#include "ui/widgets/DialogScaling.h"
#include "core/grid/LookupList.h"
#include "ui/widgets/HintRouter.h"
#include "ui/widgets/KeyedComboBox.h"
#include "ui/widgets/TextLinesDialog.h"
#include "ui/widgets/ColumnsDialog.h"
#include "ui/widgets/TwoListChooser.h"
#include "ui/core/WorkWithProgress.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

// Answers the next message box (or dialog) that opens, and keeps its title and text.
struct ModalCatcher {
    // Copied from the modal window once it is found; text is set only when that window is a
    // QMessageBox.
    QString title;
    QString text;

    // The zero-delay timer fires inside the nested event loop of the blocking call that follows
    // arm. If no modal window is up yet on that pass, it arms itself again and looks on the next
    // pass.
    void arm(std::function<void(QWidget*)> answer = {})
    {
        QTimer::singleShot(0, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                arm(answer);
                return;
            }
            title = modal->windowTitle();
            // A message box is accepted whatever answer is; any other modal window goes to answer
            // when one was given.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                box->accept();
            } else if (answer) {
                answer(modal);
            }
        });
    }
};

// Returns the texts of a list's rows in display order.
QStringList items(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Makes the row with exactly this text the only selected row and the current one. A QVERIFY
// failure here returns only from this helper and records the failure, so the calling test goes on.
void selectText(QListWidget* list, const QString& text)
{
    list->clearSelection();
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

// A button whose size hint is fixed at 75 by 50 pixels, so the scale the dialog tests expect does
// not depend on the style or font.
class TallButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return QSize(75, 50); }
};

// The lines written into a spreadsheet, read back by the system's unzip.
QString sharedStrings(const QString& path)
{
    // "unzip -p" writes the named archive member to standard output. If unzip cannot start or
    // fails, the output is empty and the caller's contains check fails.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

}  // namespace

class ToolkitWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void columnChooserMovesItemsByButtonsDoubleClickAndCtrlArrows()
    {
        const QStringList all{QStringLiteral("Адрес"), QStringLiteral("Вес"), QStringLiteral("Дата"),
                              QStringLiteral("Фамилия")};
        // The second argument lists the columns already chosen; the remaining ones fill the left
        // list in sorted order.
        ui::ColumnsDialog dialog(all, {QStringLiteral("Фамилия")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Столбцы"));
        ui::TwoListChooser* list = dialog.dblList();
        QListWidget* left = list->availableList();
        QListWidget* right = list->chosenList();
        QCOMPARE(items(left), (QStringList{QStringLiteral("Адрес"), QStringLiteral("Вес"), QStringLiteral("Дата")}));
        QCOMPARE(items(right), QStringList{QStringLiteral("Фамилия")});
        // Nothing is selected yet, so the single-move buttons are off, while both move-all buttons
        // are on because each list has items.
        QVERIFY(!list->includeButton()->isEnabled());
        QVERIFY(list->includeAllButton()->isEnabled());
        QVERIFY(!list->excludeButton()->isEnabled());
        QVERIFY(list->excludeAllButton()->isEnabled());

        selectText(left, QStringLiteral("Вес"));
        QVERIFY(list->includeButton()->isEnabled());
        QTest::mouseClick(list->includeButton(), Qt::LeftButton);
        QCOMPARE(items(right), (QStringList{QStringLiteral("Фамилия"), QStringLiteral("Вес")}));
        // After a move the next left item becomes current, so ">" stays enabled for repeated
        // moves.
        QCOMPARE(left->currentItem()->text(), QStringLiteral("Дата"));  // the next one is ready for ">"
        QVERIFY(list->includeButton()->isEnabled());

        const QRect address = left->visualItemRect(left->findItems(QStringLiteral("Адрес"), Qt::MatchExactly).first());
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, address.center());  // a double click's first click
        // A double click on a left item moves it to the end of the chosen list.
        QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, address.center());
        QCOMPARE(items(right), (QStringList{QStringLiteral("Фамилия"), QStringLiteral("Вес"), QStringLiteral("Адрес")}));
        QCOMPARE(items(left), QStringList{QStringLiteral("Дата")});

        right->setCurrentRow(2);
        // Ctrl+Up moves the current chosen item up one row and keeps it current: row 2 becomes row
        // 1.
        QTest::keyClick(right, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(items(right), (QStringList{QStringLiteral("Фамилия"), QStringLiteral("Адрес"), QStringLiteral("Вес")}));
        QCOMPARE(right->currentRow(), 1);
        QTest::keyClick(right, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(right, Qt::Key_Up, Qt::ControlModifier);  // at the top it stays
        QCOMPARE(items(right), (QStringList{QStringLiteral("Адрес"), QStringLiteral("Фамилия"), QStringLiteral("Вес")}));
        QTest::keyClick(right, Qt::Key_Down, Qt::ControlModifier);
        // Ctrl+Down moves it back one row, undoing the last swap.
        QCOMPARE(items(right), (QStringList{QStringLiteral("Фамилия"), QStringLiteral("Адрес"), QStringLiteral("Вес")}));

        selectText(right, QStringLiteral("Вес"));
        QTest::mouseClick(list->excludeButton(), Qt::LeftButton);
        QCOMPARE(items(left), (QStringList{QStringLiteral("Вес"), QStringLiteral("Дата")}));  // back in its place
        left->setCurrentRow(1);
        QTest::keyClick(left, Qt::Key_Up, Qt::ControlModifier);  // the sorted list keeps its order
        QCOMPARE(items(left), (QStringList{QStringLiteral("Вес"), QStringLiteral("Дата")}));

        QTest::mouseClick(list->includeAllButton(), Qt::LeftButton);
        QCOMPARE(left->count(), 0);
        QVERIFY(!list->includeAllButton()->isEnabled());
        QVERIFY(!list->includeButton()->isEnabled());
        // chosen() follows the right list's order, including the reordering done with Ctrl and the
        // arrow keys.
        QCOMPARE(dialog.chosen(), (QStringList{QStringLiteral("Фамилия"), QStringLiteral("Адрес"),
                                               QStringLiteral("Вес"), QStringLiteral("Дата")}));
    }

    void columnChooserOkWithNothingChosenSaysSoAndStaysOpen()
    {
        ui::ColumnsDialog dialog({QStringLiteral("Адрес"), QStringLiteral("Вес")}, {QStringLiteral("Вес")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // After every column is moved out, the right list is empty and both exclude buttons turn
        // off.
        QTest::mouseClick(dialog.dblList()->excludeAllButton(), Qt::LeftButton);
        QVERIFY(!dialog.dblList()->excludeAllButton()->isEnabled());
        QVERIFY(!dialog.dblList()->excludeButton()->isEnabled());
        ModalCatcher catcher;
        // Armed before the OK click, because the message box runs its own event loop inside that
        // click.
        catcher.arm();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QCOMPARE(catcher.text, QStringLiteral("Вы не выбрали ни одного столбца !"));
        QCOMPARE(catcher.title, QStringLiteral("Ошибка"));
        QVERIFY(dialog.isVisible());
        // The dialog stays open and its result is still Rejected, the value a QDialog has before
        // it is accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        QTest::mouseClick(dialog.dblList()->includeAllButton(), Qt::LeftButton);
        // With columns chosen again, OK accepts the dialog and hides it.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void textLinesDialogShowsChoosesAndCloses()
    {
        const QStringList lines{QStringLiteral("первая"), QStringLiteral("вторая"), QStringLiteral("третья")};
        {
            // Empty title and prompt give the default title; the last argument is an empty
            // TextLinesExport, so there is no export target.
            ui::TextLinesDialog dialog({}, {}, lines, false, {});
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Введите комментарий"));
            QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("Строк загружено: 3"));
            QCOMPARE(dialog.okButton()->text(), QStringLiteral("ОК"));
            QVERIFY(!dialog.okButton()->isHidden());
            QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Отмена"));
            QVERIFY(dialog.excelButton()->isHidden());  // no export target given
            // With lines loaded, the first one is current, so chosenLine has a value before any
            // click.
            QCOMPARE(dialog.chosenLine(), QStringLiteral("первая"));
            dialog.list()->setCurrentRow(1);
            QCOMPARE(dialog.chosenLine(), QStringLiteral("вторая"));
            QVERIFY(dialog.minimumWidth() > 0 && dialog.minimumHeight() > 0);
        }
        {
            // With the fourth argument true, as here, OK is hidden and the cancel button reads
            // "Закрыть".
            ui::TextLinesDialog dialog(QStringLiteral("Ошибки в регистре льготников"),
                                       QStringLiteral("Внесите необходимые изменения в регистр льготников:"), {},
                                       true, {});
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Ошибки в регистре льготников"));
            QCOMPARE(dialog.statusLabel()->text(), QString());
            QVERIFY(dialog.okButton()->isHidden());
            QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Закрыть"));
            // With no lines there is no current row and chosenLine is empty.
            QCOMPARE(dialog.chosenLine(), QString());
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblPrompt"))->text(),
                     QStringLiteral("Внесите необходимые изменения в регистр льготников:"));
        }
        ModalCatcher catcher;
        // run is modal and blocks, so the answer is armed first: it picks the third row and
        // presses OK, and run returns that line.
        catcher.arm([](QWidget* modal) {
            auto* dialog = static_cast<ui::TextLinesDialog*>(modal);
            dialog->list()->setCurrentRow(2);
            dialog->okButton()->click();
        });
        QCOMPARE(ui::TextLinesDialog::run(QStringLiteral("Выбор"), {}, lines, false, {}), QStringLiteral("третья"));
        catcher.arm([](QWidget* modal) { static_cast<ui::TextLinesDialog*>(modal)->cancelButton()->click(); });
        // Pressing cancel makes run return an empty string.
        QCOMPARE(ui::TextLinesDialog::run(QStringLiteral("Выбор"), {}, lines, false, {}), QString());
    }

    void textLinesExcelButtonWritesAndOpensTheSpreadsheet()
    {
        QTemporaryDir dir;
        QString askedBase;
        QString askedExtension;
        QStringList opened;
        ui::TextLinesExport exporter;
        // The fileName hook receives the dialog title as base and "xlsx" as extension and returns
        // the target path, here inside a temporary directory that is removed after the test.
        exporter.fileName = [&](const QString& base, const QString& extension) {
            askedBase = base;
            askedExtension = extension;
            return dir.filePath(base + u'.' + extension);
        };
        // The open hook only records the path, so no viewer is launched.
        exporter.open = [&opened](const QString& path) { opened.append(path); };
        const QStringList lines{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ - 01.01.1950 фед : Заполните категорию льготности."),
                                QStringLiteral("ПЕТРОВ ПЁТР - 02.02.1960 рег : Отсутвует документ.")};
        ui::TextLinesDialog dialog(QStringLiteral("Ошибки в регистре льготников"), {}, lines, true, exporter);
        // Giving an exporter makes the export button visible.
        QVERIFY(!dialog.excelButton()->isHidden());
        QTest::mouseClick(dialog.excelButton(), Qt::LeftButton);
        QCOMPARE(askedBase, QStringLiteral("Ошибки в регистре льготников"));
        QCOMPARE(askedExtension, QStringLiteral("xlsx"));
        const QString file = dir.filePath(QStringLiteral("Ошибки в регистре льготников.xlsx"));
        QCOMPARE(opened, QStringList{file});
        QVERIFY(QFile::exists(file));
        const QString strings = sharedStrings(file);
        // Both lines must appear in full in the workbook's shared strings; on failure the
        // extracted XML is printed.
        QVERIFY2(strings.contains(lines[0]) && strings.contains(lines[1]), qPrintable(strings));
    }

    void dialogsScaleByTheirButtonAndKeepThatAsMinimum()
    {
        QDialog dialog;
        auto* button = new TallButton(QStringLiteral("Отмена"), &dialog);
        // The expected 2.0 matches the button's 50-pixel hint height over the reference height of
        // 25.
        QCOMPARE(ui::dialogScale(button, 25), 2.0);
        // The base size is multiplied by the scale, 200×120 to 400×240, and set as both the
        // minimum and the current size.
        const QSize size = ui::scaleDialog(&dialog, button, 25, QSize(200, 120));
        QCOMPARE(size, QSize(400, 240));
        QCOMPARE(dialog.minimumSize(), QSize(400, 240));
        QCOMPARE(dialog.size(), QSize(400, 240));

        QDialog huge;
        auto* hugeButton = new TallButton(QStringLiteral("Отмена"), &huge);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // A base size as large as the available screen, scaled by 2, must still come back no
        // larger than the screen.
        const QSize fitted = ui::scaleDialog(&huge, hugeButton, 25, screen);
        QVERIFY(fitted.width() <= screen.width() && fitted.height() <= screen.height());
        // Without a button the scale is 1.0.
        QCOMPARE(ui::dialogScale(nullptr, 25), 1.0);
    }

    void hintsGoToTheRoutedStatusBarAsOnePanel()
    {
        // A hint "short|long" splits at the bar: the tool tip gets the part before it, the status
        // tip the part after. longHint of a hint with no bar is the whole text.
        QCOMPARE(ui::HintRouter::shortHint(QStringLiteral("Создать|Создание новой заявки")), QStringLiteral("Создать"));
        QCOMPARE(ui::HintRouter::longHint(QStringLiteral("Создать|Создание новой заявки")),
                 QStringLiteral("Создание новой заявки"));
        QCOMPARE(ui::HintRouter::longHint(QStringLiteral("Открыть регистр")), QStringLiteral("Открыть регистр"));
        QAction action(QStringLiteral("Новая заявка"));
        ui::HintRouter::setHint(&action, QStringLiteral("Создать|Создание новой заявки"));
        QCOMPARE(action.toolTip(), QStringLiteral("Создать"));
        QCOMPARE(action.statusTip(), QStringLiteral("Создание новой заявки"));

        QMainWindow window;
        auto* requests = new QLabel(QStringLiteral("Заявок: 3"));
        auto* lines = new QLabel(QStringLiteral("Лекарственных средств: 10"));
        window.statusBar()->addWidget(requests);
        window.statusBar()->addWidget(lines);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::HintRouter router;
        // From here on, status tips are shown in this status bar.
        router.routeTo(window.statusBar());

        QDialog other;  // hints of another window land in the routed status bar too
        auto* button = new QPushButton(QStringLiteral("Кнопка"), &other);
        other.show();
        // A status tip sent to a widget of another window still lands in the routed bar. While it
        // shows, the labels added with addWidget are hidden, as QStatusBar does for a temporary
        // message.
        QStatusTipEvent hint(QStringLiteral("Создание новой заявки"));
        QApplication::sendEvent(button, &hint);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Создание новой заявки"));
        QVERIFY(!requests->isVisible());
        QVERIFY(!lines->isVisible());
        // An empty tip clears the message and the labels are shown again.
        QStatusTipEvent none{QString()};
        QApplication::sendEvent(button, &none);
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QVERIFY(requests->isVisible());
        QVERIFY(lines->isVisible());
    }

    void keyedComboSetsAndReadsKeys()
    {
        core::grid::LookupList sources;
        // Keys may be text or integers; "0" is given as text, and the first item becomes current,
        // so keyText reads "0".
        sources.append(QStringLiteral("0"), QStringLiteral("<все источники>"));
        sources.append(1, QStringLiteral("федеральный"));
        sources.append(2, QStringLiteral("региональный"));
        sources.append(7, QStringLiteral("БСК"));
        ui::KeyedComboBox combo;
        combo.setItems(sources);
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.keyText(), QStringLiteral("0"));
        // keyChanged is counted from here; setKey to 7 emits it once.
        QSignalSpy changed(&combo, &ui::KeyedComboBox::keyChanged);
        QVERIFY(combo.setKey(QStringLiteral("7")));
        QCOMPARE(combo.currentText(), QStringLiteral("БСК"));
        QCOMPARE(combo.key().toInt(), 7);
        QCOMPARE(changed.count(), 1);
        // An unknown key returns false and leaves the current item unchanged.
        QVERIFY(!combo.setKey(5));
        QCOMPARE(combo.currentText(), QStringLiteral("БСК"));
        QVERIFY(combo.setKey(1));
        QCOMPARE(combo.currentText(), QStringLiteral("федеральный"));
        combo.clear();
        // After clear there is no current item, so key() is an invalid QVariant.
        QVERIFY(!combo.key().isValid());
    }

    void aCutComboTextShowsInFullAsItsTooltip()
    {
        // The combo sets no tool tip of its own; the tool tip checked below is expected while this
        // router exists.
        ui::HintRouter router;
        QWidget window;
        auto* combo = new QComboBox(&window);
        const QString longText = QStringLiteral("Бронхиальная астма, преимущественно аллергическая, средней степени");
        combo->addItems({longText, QStringLiteral("ХОБЛ")});
        // 90 pixels is too narrow for the long first item, so its text is cut.
        combo->setGeometry(10, 10, 90, 24);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hides any earlier tooltip and waits for it to close, then sends a tool-tip help event at
        // a point inside the combo and returns the shown text, or empty if none shows.
        auto tooltip = [combo] {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(an earlier tooltip did not go away)");
            QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), combo->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(combo, &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltip(), longText);
        combo->setCurrentIndex(1);
        // The short item fits, so no tooltip shows and cutControlText returns an empty string.
        QCOMPARE(tooltip(), QString());
        QCOMPARE(ui::HintRouter::cutControlText(combo), QString());
    }

    // Long work runs off the window's thread with a progress box after a second; short work
    // shows none; a failure of the work reaches the caller.
    void workShowsAProgressBoxOnlyWhenItTakesOverASecond()
    {
        QMainWindow window;
        window.show();
        // True while any visible progress box is among the window's children.
        const auto progressShown = [&window] {
            const auto boxes = window.findChildren<QProgressDialog*>();
            return std::any_of(boxes.begin(), boxes.end(), [](QProgressDialog* box) { return box->isVisible(); });
        };
        bool seenDuringLongWork = false;
        QTimer probe;
        // Samples every 100 ms while runWithProgress waits; it can see the box only if that call
        // keeps processing events.
        QObject::connect(&probe, &QTimer::timeout, [&] { seenDuringLongWork = seenDuringLongWork || progressShown(); });
        probe.start(100);
        const Qt::HANDLE caller = QThread::currentThreadId();
        const int result = ui::runWithProgress(&window, QStringLiteral("Проверка"), [caller] {
            QThread::msleep(1600);
            // Returns 42 only on a thread other than the caller's, so the result shows that the
            // work ran off the window's thread.
            return QThread::currentThreadId() == caller ? -1 : 42;
        });
        QCOMPARE(result, 42);
        QVERIFY(seenDuringLongWork);
        // The box is gone once the call has returned.
        QVERIFY(!progressShown());

        seenDuringLongWork = false;
        QCOMPARE(ui::runWithProgress(&window, QStringLiteral("Проверка"), [] { return 7; }), 7);
        // Waiting past one second after short work shows that no box appears late.
        QTest::qWait(1200);
        QVERIFY(!seenDuringLongWork);

        bool thrown = false;
        try {
            // The exception thrown inside the work must reach this caller with its message
            // unchanged.
            ui::runWithProgress(&window, QStringLiteral("Проверка"), []() -> int { throw std::runtime_error("сбой"); });
        } catch (const std::runtime_error& error) {
            thrown = QString::fromUtf8(error.what()) == QStringLiteral("сбой");
        }
        QVERIFY(thrown);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test; the moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(ToolkitWidgetTest)
#include "ToolkitWidgetTest.moc"
