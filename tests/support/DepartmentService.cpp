#include "support/DepartmentService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

DepartmentService::DepartmentService(const QString& publishFile)
{
    operate({QStringLiteral("publish"), publishFile});
    m_server.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE),
                   {QStringLiteral("serve"), QStringLiteral("--db"), statePath(), QStringLiteral("--port"), QStringLiteral("0")});
    if (!m_server.waitForStarted(10000))
        throw std::runtime_error("the Department stand-in did not start");
    QByteArray line;
    // Output may arrive in pieces, so it is gathered until a newline or 10 s of silence.
    // "listening on 43127\n" gives port 43127.
    while (!line.contains('\n') && m_server.waitForReadyRead(10000))
        line += m_server.readAllStandardOutput();
    const QByteArray prefix = "listening on ";
    if (!line.startsWith(prefix))
        throw std::runtime_error("the Department stand-in did not listen: " + line.toStdString());
    m_port = line.mid(prefix.size()).trimmed().toInt();
}

DepartmentService::~DepartmentService()
{
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

QString DepartmentService::operate(QStringList arguments) const
{
    // The command stays first and "--db <state>" follows it: "publish f" becomes "publish --db
    // <state> f".
    const QString command = arguments.takeFirst();
    arguments.prepend(statePath());
    arguments.prepend(QStringLiteral("--db"));
    arguments.prepend(command);
    QProcess tool;
    tool.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE), arguments);
    tool.waitForFinished(30000);
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString() << ": " << errors.toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace testsupport
