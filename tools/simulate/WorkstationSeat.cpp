/*
 * Builds the seats a day runs, each with a folder named after its id inside the run's folder.
 */
#include "WorkstationSeat.h"

#include <QDir>

namespace simulate {

namespace {

WorkstationSeat seat(const QString& id, const QString& role, const QString& user, const QString& outFolder)
{
    return {id, role, user, QDir(outFolder).filePath(id)};
}

}  // namespace

QList<WorkstationSeat> workstationSeats(int count, const QString& outFolder)
{
    struct RoleUser {
        const char* role;
        const char* user;
    };
    constexpr RoleUser kFirst[] = {{"admin", "admin"}, {"doctor", "vrach"}, {"registrar", "registr"}, {"head", "zavotd"}};
    constexpr RoleUser kAlternating[] = {{"doctor", "vrach"}, {"registrar", "registr"}};
    QList<WorkstationSeat> seats;
    // A count of zero or less gives no seats.
    for (int i = 0; i < count; ++i) {
        // The first four seats take fixed roles; from the fifth on, even indices are doctors and
        // odd ones registrars: ws4 doctor, ws5 registrar, ws6 doctor.
        const RoleUser& roleUser = i < 4 ? kFirst[i] : kAlternating[i % 2];
        seats << seat(QStringLiteral("ws%1").arg(i), QString::fromLatin1(roleUser.role), QString::fromLatin1(roleUser.user),
                      outFolder);
    }
    return seats;
}

WorkstationSeat siblingSeat(const QString& outFolder)
{
    return seat(QStringLiteral("sibling"), QStringLiteral("sibling"), QStringLiteral("admin"), outFolder);
}

WorkstationSeat nightSeat(const QString& outFolder)
{
    return seat(QStringLiteral("night"), QStringLiteral("night"), QStringLiteral("admin"), outFolder);
}

}  // namespace simulate
