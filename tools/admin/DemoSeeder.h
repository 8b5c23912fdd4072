#pragma once

#include "PublishFile.h"

#include <QString>

#include <random>

namespace db {
class Database;
class Statement;
}

namespace admin {

// Fills a database made from the schema with the data of a demo institution: its departments
// and users, the Department's references and allowed lists, the settings, a register of
// beneficiaries and the monitoring program's prescriptions. `scale` multiplies the volume:
// 1 is a small institution, 100 about 100 000 persons and 3 000 medicines a list.
class DemoSeeder {
public:
    struct Options {
        int scale = 1;
        QString serviceUrl = QStringLiteral("http://127.0.0.1:8765/webservices");
    };

    DemoSeeder(db::Database& database, DemoReferences references, Options options);

    void run();

    // The demo users: login, password, role, register rights.
    struct DemoUser {
        const char* name;
        const char* password;
        const char* role;
        const char* registerRights;
        int department;  // 0 or 1
    };
    static const DemoUser kUsers[4];

private:
    void seedInstitutions();
    void seedUsers();
    void seedReferences();
    void seedSettings();
    void seedRegisterReferences();
    void seedRegister();
    void seedMonitoringData();
    void seedMonitoringOnlyPatients(int firstId);
    void seedRegisterStates();

    int medicinesPerList() const;
    const DemoReferences::Institution& institution() const;

    db::Database& m_database;
    DemoReferences m_references;
    Options m_options;
    std::mt19937 m_random{20261212};
    QVector<int> m_departments;
    QVector<int> m_medicineIds;
};

}  // namespace admin
