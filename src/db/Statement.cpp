/*
 * Wraps one Firebird prepared statement behind named parameters. prepare turns :NAME into ? with
 * toPositional, prepares the WIN1251 text and records the input and output layouts. bind fills one
 * value slot per marker. fillInput writes the values into the input buffer just before execute or
 * openCursor, and rebuilds the layout for text values when needed. Results come back through the
 * shared output buffer. Each open cursor is counted on the Transaction so it is not renewed
 * mid-read.
 */
#include "db/Statement.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FbApi.h"
#include "db/MessageLayout.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "text/Codepage.h"

#include <vector>

namespace db {

struct Statement::Impl {
    Impl(Database& d, Transaction& t) : database(d), transaction(t) {}

    Database& database;
    Transaction& transaction;
    fb::Ref<Firebird::IStatement> statement;
    // The server's statement type; isSelect uses it to send execute down the cursor path.
    unsigned type = 0;
    QStringList names;           // per positional marker
    QVector<QVariant> values;    // per positional marker
    fb::MessageLayout described; // the input as the server describes it
    fb::MessageLayout input;     // the input as we send it
    std::vector<unsigned char> inputBuffer;
    fb::MessageLayout output;
    std::vector<unsigned char> outputBuffer;
    QVector<Field> fields;
    fb::Ref<Firebird::IResultSet> cursor;

    bool isSelect() const
    {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
};

namespace {

// Text parameters go as VARCHAR long enough for the value, so the server itself judges a value
// that is too long for its column (and says so in its own words) instead of our layer cutting it.
fb::Ref<Firebird::IMessageMetadata> inputMetadata(const fb::MessageLayout& described, const QVector<QVariant>& values,
                                                  fb::Status& status)
{
    // The builder starts as a copy of the server's description, so non-text parameters keep their
    // types.
    Firebird::IMessageMetadata* metadata = described.metadata();
    fb::Ref<Firebird::IMetadataBuilder> builder(metadata->getBuilder(&status));
    status.check();
    const auto& parts = described.parts();
    for (unsigned i = 0; i < static_cast<unsigned>(parts.size()); ++i) {
        const auto& slot = parts[i];
        if (slot.type != SQL_TEXT && slot.type != SQL_VARYING)
            continue;
        // The +1 sets the nullable bit of the Firebird type code, so a null can still be sent in
        // this slot.
        builder->setType(&status, i, SQL_VARYING + 1);
        // Length only grows: a 300-character value for a slot described as 100 sets 300, while a
        // 40-character value keeps 100.
        const unsigned needed = fb::textLength(values[i]);
        if (needed > slot.length)
            builder->setLength(&status, i, needed);
        status.check();
    }
    fb::Ref<Firebird::IMessageMetadata> result(builder->getMetadata(&status));
    status.check();
    return result;
}

bool needsOwnLayout(const fb::MessageLayout& described, const QVector<QVariant>& values)
{
    const auto& parts = described.parts();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].type == SQL_TEXT)
            return true;
        if (parts[i].type == SQL_VARYING && fb::textLength(values[i]) > parts[i].length)
            return true;
    }
    return false;
}

}  // namespace

// The transaction is kept by reference, so it must outlive the statement.
Statement::Statement(Database& database, const QString& sql) : Statement(database, database.transaction(), sql) {}

Statement::Statement(Database& database, Transaction& transaction, const QString& sql)
    : m_impl(std::make_unique<Impl>(database, transaction))
{
    // An empty text leaves the statement unprepared; execute and openCursor throw until prepare is
    // called.
    if (!sql.isEmpty())
        prepare(sql);
}

Statement::~Statement()
{
    try {
        closeCursor();
    } catch (const DbError&) {
        // A cursor on a lost connection has nothing left to close.
    }
}

void Statement::prepare(const QString& sql)
{
    // The old cursor and prepared statement go first, so a failure below leaves the object
    // unprepared instead of holding the previous text.
    closeCursor();
    m_impl->statement.reset();
    m_sql = sql;
    const PositionalSql positional = toPositional(sql);
    QChar bad;
    const auto bytes = text::encode(positional.sql, text::Codepage::Win1251, &bad);
    if (!bytes)
        throw DbError(DbError::kTransliteration, -104,
                      QStringLiteral("Символ «%1» текста запроса нельзя передать серверу в кодировке WIN1251").arg(bad), sql);

    fb::Status status;
    Firebird::IStatement* statement = m_impl->database.handle()->prepare(
        &status, m_impl->transaction.handle(), static_cast<unsigned>(bytes->size()), bytes->constData(), 3,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check(sql);
    m_impl->statement.reset(statement);
    m_impl->type = statement->getType(&status);
    status.check(sql);

    fb::Ref<Firebird::IMessageMetadata> in(statement->getInputMetadata(&status));
    status.check(sql);
    m_impl->described = fb::MessageLayout(in.get(), status);
    m_impl->input = m_impl->described;
    m_impl->names = positional.names;
    // Fresh slots are invalid QVariants, which bind as null, so no binding from an earlier text
    // carries over.
    m_impl->values = QVector<QVariant>(positional.names.size());

    fb::Ref<Firebird::IMessageMetadata> out(statement->getOutputMetadata(&status));
    status.check(sql);
    m_impl->output = fb::MessageLayout(out.get(), status);
    m_impl->outputBuffer.assign(m_impl->output.size(), 0);
    m_impl->fields = m_impl->output.fields(out.get(), status);
    m_row = QVector<QVariant>(m_impl->fields.size());
}

bool Statement::isPrepared() const
{
    return m_impl->statement != nullptr;
}

QStringList Statement::parameterNames() const
{
    QStringList result;
    for (const auto& name : m_impl->names) {
        if (!result.contains(name))
            result.append(name);
    }
    return result;
}

bool Statement::hasParameter(const QString& name) const
{
    return m_impl->names.contains(name.toUpper());
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    bool found = false;
    for (qsizetype i = 0; i < m_impl->names.size(); ++i) {
        // Every occurrence is bound, so :ID used twice needs one bind; the stored names are upper
        // case and compared without case.
        if (m_impl->names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_impl->values[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(0, -206, QStringLiteral("В запросе нет параметра %1").arg(name), m_sql);
    return *this;
}

Statement& Statement::bind(Bindings bindings)
{
    for (const auto& [name, value] : bindings)
        bind(name, value);
    return *this;
}

void Statement::clearBindings()
{
    for (auto& value : m_impl->values)
        value = QVariant();
}

namespace {

void fillInput(Statement::Impl& impl, const QString& sql)
{
    // With no parameters no buffer is built, and input keeps the layout prepare set.
    if (impl.described.parts().isEmpty())
        return;
    fb::Status status;
    if (needsOwnLayout(impl.described, impl.values)) {
        fb::Ref<Firebird::IMessageMetadata> metadata = inputMetadata(impl.described, impl.values, status);
        impl.input = fb::MessageLayout(metadata.get(), status);
    } else {
        impl.input = impl.described;
    }
    // Resized and zeroed on each call, because the chosen layout may change between runs as value
    // lengths change.
    impl.inputBuffer.assign(impl.input.size(), 0);
    Firebird::IAttachment* attachment = impl.database.handle();
    Firebird::ITransaction* transaction = impl.transaction.handle();
    const auto& parts = impl.input.parts();
    try {
        for (qsizetype i = 0; i < parts.size(); ++i)
            fb::writeValue(impl.values[i], parts[i], impl.inputBuffer.data(), attachment, transaction, impl.names[i]);
    } catch (DbError& error) {
        error.setStatement(sql);
        throw;
    }
}

}  // namespace

void Statement::execute()
{
    if (!isPrepared())
        throw DbError(0, -104, QStringLiteral("Запрос не подготовлен"));
    closeCursor();
    // A select run through execute is opened and closed at once, so its rows are never read.
    if (m_impl->isSelect()) {
        openCursor();
        closeCursor();
        return;
    }
    fillInput(*m_impl, m_sql);
    fb::Status status;
    const bool hasOutput = !m_impl->output.parts().isEmpty();
    m_impl->statement->execute(&status, m_impl->transaction.handle(), m_impl->input.metadata(),
                               m_impl->inputBuffer.empty() ? nullptr : m_impl->inputBuffer.data(),
                               hasOutput ? m_impl->output.metadata() : nullptr,
                               hasOutput ? m_impl->outputBuffer.data() : nullptr);
    status.check(m_sql);
    m_impl->transaction.written();
    // Cleared on every run, so returned() is empty after a statement without output.
    m_returned.clear();
    if (hasOutput) {
        for (const auto& slot : m_impl->output.parts())
            m_returned.append(fb::readValue(slot, m_impl->outputBuffer.data(), m_impl->database.handle(),
                                            m_impl->transaction.handle()));
    }
}

qint64 Statement::rowsAffected()
{
    if (!isPrepared())
        return 0;
    fb::Status status;
    const ISC_UINT64 affected = m_impl->statement->getAffectedRecords(&status);
    status.check(m_sql);
    return static_cast<qint64>(affected);
}

void Statement::openCursor()
{
    if (!isPrepared())
        throw DbError(0, -104, QStringLiteral("Запрос не подготовлен"));
    closeCursor();
    fillInput(*m_impl, m_sql);
    fb::Status status;
    // The output buffer allocated by prepare is reused for every fetch; the 0 requests a
    // forward-only cursor.
    Firebird::IResultSet* cursor = m_impl->statement->openCursor(
        &status, m_impl->transaction.handle(), m_impl->input.metadata(),
        m_impl->inputBuffer.empty() ? nullptr : m_impl->inputBuffer.data(), m_impl->output.metadata(), 0);
    status.check(m_sql);
    m_impl->cursor.reset(cursor);
    // Counted so the transaction is not renewed while this cursor reads from it; closeCursor takes
    // it back.
    m_impl->transaction.cursorOpened();
}

bool Statement::next()
{
    if (!m_impl->cursor)
        return false;
    fb::Status status;
    const int rc = m_impl->cursor->fetchNext(&status, m_impl->outputBuffer.data());
    // No data is not an error, so it is tested before status.check; reaching the end closes the
    // cursor, leaving none counted.
    if (rc == Firebird::IStatus::RESULT_NO_DATA) {
        closeCursor();
        return false;
    }
    status.check(m_sql);
    Firebird::IAttachment* attachment = m_impl->database.handle();
    Firebird::ITransaction* transaction = m_impl->transaction.handle();
    const auto& parts = m_impl->output.parts();
    for (qsizetype i = 0; i < parts.size(); ++i)
        m_row[i] = fb::readValue(parts[i], m_impl->outputBuffer.data(), attachment, transaction);
    return true;
}

const QVector<Field>& Statement::fields() const
{
    return m_impl->fields;
}

void Statement::closeCursor()
{
    if (!m_impl->cursor)
        return;
    // Decremented before the close, so the count stays balanced even when the close fails and
    // throws.
    m_impl->transaction.cursorClosed();
    fb::Status status;
    m_impl->cursor->close(&status);
    if (status.failed()) {
        // The reference is dropped before throwing, so the destructor does not try to close this
        // cursor again.
        m_impl->cursor.reset();
        status.check(m_sql);
    }
    (void)m_impl->cursor.release();  // a successful close frees the interface
}

Dataset Statement::open()
{
    openCursor();
    Dataset dataset(m_sql, m_impl->fields);
    while (next())
        dataset.appendRow(std::move(m_row));  // moves the values; m_row keeps its size for the next fetch
    return dataset;
}

QVariant Statement::scalar()
{
    openCursor();
    QVariant result;
    // The cursor is closed explicitly because reading one row stops before next reaches the end
    // that would close it.
    if (next() && !m_row.isEmpty())
        result = m_row[0];
    closeCursor();
    return result;
}

}  // namespace db
