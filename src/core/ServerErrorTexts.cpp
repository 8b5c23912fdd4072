/*
 * Turns a server error into the Russian text the user sees. A code in the table gets its text, the
 * user-exception code gets the server message minus its first line, and anything else gets a
 * general sentence. For a DbError whose top code is generic or unknown, the other codes of its
 * status are searched for one with a text of its own.
 */
#include "core/ServerErrorTexts.h"

#include "db/DbError.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace core {
namespace {

// For this code the text is taken from the server message, not from the table.
constexpr long kUserException = 335544517;
// Codes that only say which kind of failure follows; the next code of the status tells more.
constexpr long kGenericCodes[] = {335544569, 335544321, 335544436, 335544344};

const QHash<long, QString>& texts()
{
    // Built once, on the first call; function-local static initialization is thread-safe in C++11
    // and later.
    static const QHash<long, QString> table{
        {335544721, QStringLiteral("Нет связи с сервером базы данных. Проверьте, что сервер запущен и доступен по сети.")},
        {335544741, QStringLiteral("Соединение с сервером базы данных потеряно.")},
        {335544856, QStringLiteral("Соединение с базой данных закрыто сервером.")},
        {335544344, QStringLiteral("Ошибка ввода-вывода при обращении к файлу базы данных. Проверьте путь к базе данных и права доступа к файлу.")},
        {335544375, QStringLiteral("База данных недоступна.")},
        {335544528, QStringLiteral("База данных остановлена администратором.")},
        {335544323, QStringLiteral("Файл не является базой данных InterBase/Firebird или имеет неподдерживаемый формат.")},
        {335544472, QStringLiteral("Неверное имя пользователя или пароль для подключения к базе данных.")},
        {335544352, QStringLiteral("Недостаточно прав для выполнения операции.")},
        {335544765, QStringLiteral("База данных открыта только для чтения.")},
        {335544665, QStringLiteral("Запись с таким значением ключа уже существует.")},
        {335544349, QStringLiteral("Запись с таким значением уже существует.")},
        {335544466, QStringLiteral("Операция нарушает связь между таблицами: есть связанные записи.")},
        {335544558, QStringLiteral("Введённые данные не удовлетворяют условию проверки.")},
        {335544347, QStringLiteral("Не заполнено обязательное поле или значение недопустимо.")},
        {335544345, QStringLiteral("Запись изменяется другим пользователем. Повторите операцию позже.")},
        {335544336, QStringLiteral("Конфликт изменений: запись изменена другим пользователем. Повторите операцию.")},
        {335544451, QStringLiteral("Конфликт изменений: запись изменена другим пользователем. Повторите операцию.")},
        {335544510, QStringLiteral("Истекло время ожидания блокировки записи.")},
        {335544321, QStringLiteral("Арифметическая ошибка: переполнение числа или слишком длинная строка.")},
        {335544914, QStringLiteral("Строка длиннее, чем допускает поле базы данных.")},
        {335544334, QStringLiteral("Ошибка преобразования значения.")},
        {335544565, QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных.")},
        {335544652, QStringLiteral("Запрос вернул больше одной строки там, где ожидалась одна.")},
        {335544569, QStringLiteral("Ошибка в тексте SQL-запроса.")},
        {335544570, QStringLiteral("Неверная команда SQL.")},
        {335544580, QStringLiteral("В базе данных нет нужной таблицы. Возможно, версия базы данных не соответствует программе.")},
        {335544578, QStringLiteral("В базе данных нет нужного поля. Возможно, версия базы данных не соответствует программе.")},
        {335544351, QStringLiteral("Не удалось изменить структуру базы данных.")},
        {335544335, QStringLiteral("База данных повреждена.")},
        {335544342, QStringLiteral("Операция нарушает правила целостности данных.")},
        {335544734, QStringLiteral("Не удалось открыть файл базы данных: файла нет по указанному пути или к нему нет доступа.")},
        {335545107, QStringLiteral("Файл базы данных уже открыт другой программой без сервера. Закройте её или откройте базу данных через сервер (путь вида \"сервер:путь\").")},
    };
    return table;
}

}  // namespace

QString serverErrorText(long code, const QString& serverMessage)
{
    // Takes the text after the first line break, trimmed: a message 'head\n  text ' gives 'text'.
    // Without a break the whole message is kept.
    if (code == kUserException) {
        const int lineBreak = serverMessage.indexOf(QLatin1Char('\n'));
        return lineBreak < 0 ? serverMessage : serverMessage.mid(lineBreak + 1).trimmed();
    }
    // Codes not in the table fall back to the general sentence.
    return texts().value(code, QStringLiteral("Сервер БД InterBase вернул ошибку."));
}

QString serverErrorText(const db::DbError& error)
{
    const auto generic = [](long code) {
        return std::find(std::begin(kGenericCodes), std::end(kGenericCodes), code) != std::end(kGenericCodes);
    };
    // The top code is used directly when it is not generic and either has a table text or is the
    // user exception.
    if (!generic(error.code()) && (error.code() == kUserException || texts().contains(error.code())))
        return serverErrorText(error.code(), error.message());
    // The detail that has a text of its own; the lowest code, should two have one.
    QList<long> known = texts().keys();
    std::sort(known.begin(), known.end());
    for (const long code : known) {
        // Generic codes are skipped here even when they have a text, as 335544321 does.
        if (!generic(code) && error.hasCode(code))
            return serverErrorText(code, error.message());
    }
    // When nothing better is found, the top code is used again, so a generic code that is in the
    // table, such as 335544569, still gets its own text; other codes get the general sentence.
    return serverErrorText(error.code(), error.message());
}

QString serverErrorLines(const db::DbError& error)
{
    // Two lines: the user's text, then the raw server message.
    return serverErrorText(error) + u'\n' + error.message();
}

}  // namespace core
