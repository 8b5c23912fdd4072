#include "support/BenchDepartment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace bench {

BenchDepartment::BenchDepartment(const QJsonObject& publication)
{
    const QString file = m_dir.filePath(QStringLiteral("publish.json"));
    {
        QFile publish(file);
        if (!publish.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the publish file");
        publish.write(QJsonDocument(publication).toJson(QJsonDocument::Compact));
    }
    operate({QStringLiteral("publish"), file});
    QFile::remove(file);
    // Port 0 lets the system pick a free port; the server reports the one it took on its standard
    // output.
    m_server.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE),
                   {QStringLiteral("serve"), QStringLiteral("--db"), state(), QStringLiteral("--port"), QStringLiteral("0")});
    QByteArray line;
    // Reads until a newline arrives; a ten-second wait with no new output also ends the loop.
    while (!line.contains('\n') && m_server.waitForReadyRead(10000))
        line += m_server.readAllStandardOutput();
    // From "listening on 43121\n" this takes the text after the prefix and yields 43121; a missing
    // or malformed line gives 0, which throws below.
    m_port = line.mid(QByteArray("listening on ").size()).trimmed().toInt();
    if (m_port == 0)
        throw std::runtime_error("the stand-in did not start");
}

BenchDepartment::~BenchDepartment()
{
    m_server.terminate();
    m_server.waitForFinished(5000);
}

QString BenchDepartment::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/webservices").arg(m_port);
}

QByteArray BenchDepartment::operate(const QStringList& arguments) const
{
    QStringList withState = arguments;
    // The state path goes right after the command word: {"publish", file} becomes {"publish",
    // "--db", state, file}.
    withState.insert(1, QStringLiteral("--db"));
    withState.insert(2, state());
    QProcess tool;
    tool.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE), withState);
    // A run longer than ten minutes, or one with a nonzero exit code, throws with the tool's error
    // output.
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
        throw std::runtime_error("the stand-in's command failed: " + tool.readAllStandardError().toStdString());
    return tool.readAllStandardOutput();
}

QString BenchDepartment::state() const
{
    return m_dir.filePath(QStringLiteral("department.sqlite"));
}

QJsonObject largePublication(int medicineCount, int listRows)
{
    QFile demo(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("no demo publish file");
    QJsonObject publication = QJsonDocument::fromJson(demo.readAll()).object();
    publication.remove(QStringLiteral("approved"));
    QJsonArray medicines;
    for (int id = 1; id <= medicineCount; ++id) {
        medicines.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), QStringLiteral("Препарат %1, таблетки покрытые оболочкой %2 мг №30").arg(id).arg(id % 40 * 5 + 5)},
            {QStringLiteral("c_mnn"), QString::number(1001 + id % 12)},
            {QStringLiteral("groupid"), 1 + id % 5},
            {QStringLiteral("use_fact"), id % 3 ? QStringLiteral("+") : QStringLiteral("-")},
            {QStringLiteral("tov"), QStringLiteral("Торговое %1").arg(id)},
            {QStringLiteral("expensive"), id % 17 ? QStringLiteral("-") : QStringLiteral("+")},
            {QStringLiteral("c_lf"), QStringLiteral("ТАБ")},
            {QStringLiteral("doz_ls"), QStringLiteral("%1 мг").arg(id % 40 * 5 + 5)},
            {QStringLiteral("name_l"), QStringLiteral("Praeparatum %1 tab.").arg(id)}});
    }
    publication.insert(QStringLiteral("medicines"), medicines);
    QJsonArray periods;
    QJsonArray lists;
    for (const int ltype : {1, 2, 7}) {
        periods.append(QJsonObject{{QStringLiteral("ltype"), ltype}, {QStringLiteral("date_req"), QStringLiteral("2027-01-01")},
                                   {QStringLiteral("date_ver"), QStringLiteral("2026-12-01")}, {QStringLiteral("actual"), true}});
        QJsonArray items;
        for (int row = 0; row < listRows; ++row)
            items.append(QJsonObject{{QStringLiteral("reqid"), 1 + (row * 7 + ltype) % medicineCount},
                                     {QStringLiteral("cena"), QStringLiteral("%1,%2").arg(50 + row % 900).arg(row % 100, 2, 10, QLatin1Char('0'))}});
        lists.append(QJsonObject{{QStringLiteral("ltype"), ltype}, {QStringLiteral("date_req"), QStringLiteral("2027-01-01")},
                                 {QStringLiteral("date_ver"), QStringLiteral("2026-12-01")}, {QStringLiteral("items"), items}});
    }
    publication.insert(QStringLiteral("periods"), periods);
    publication.insert(QStringLiteral("lists"), lists);
    return publication;
}

}  // namespace bench
