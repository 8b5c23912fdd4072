#pragma once

#include "db/Numeric.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <map>

namespace admin {

// The references the Department publishes, read from the same file the Department stand-in
// publishes, so that the demo database and the demo service agree.
struct DemoReferences {
    struct Named {
        int id = 0;
        QString name;
    };
    struct Mnn {
        QString code;
        QString name;
        QString latin;
    };
    struct Medicine {
        int id = 0;
        QString name;
        QString mnn;
        int groupId = 0;
        QString useFact;
        QString tradeName;
        QString form;
        QString dose;
        QString latin;
        bool expensive = false;
    };
    struct Institution {
        QString code;
        QString ogrn;
        QString name;
        QString password;
    };
    struct AllowedLine {
        int ltype = 0;
        QString dateReq;
        QString dateVer;
        int medicineId = 0;
        QString price;  // exact decimal text, empty when the Department gives none
    };
    struct ActualDates {
        QStringList periods;
        QStringList versions;
    };

    QVector<Named> groups;
    QVector<Mnn> internationalNames;
    QVector<Medicine> medicines;
    QVector<Named> reasons;
    QVector<Named> fileKinds;
    QVector<Institution> institutions;
    QVector<AllowedLine> allowed;
    std::map<int, ActualDates> actualDates;  // by financing source
};

// Reads the publish file; throws core::AppError with a Russian message when it is unreadable.
DemoReferences readPublishFile(const QString& path);

}  // namespace admin
