#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Dataset;
}  // namespace db

namespace core {

// The diagnoses the federal benefits allow, for the category checks of persons. The categories
// come as rows of categoriesSql(); the allowed codes of a benefit are read once per check.
class CategoryRules {
public:
    explicit CategoryRules(db::Database& database) : m_database(database) {}

    // The categories in force with their counts of rules and of rules that allow the category's
    // diagnosis. `personCondition` selects the persons ("c.IDP=:IDP" for one), `kindCondition`
    // the kinds of category (on S_KATL k); the rows come ordered by person and category. "In
    // force" is on the parameter TODAY, which the caller binds to core::today().
    static QString categoriesSql(const QString& personCondition, const QString& kindCondition);

    // The condition on SP_CAT_DS d of a rule of allowed diagnoses in force on the parameter TODAY.
    static QString ruleInForceSql();

    // The problems of rows [first, last) of one person, as "[diagnosis] для категории C
    // допустимые диагнозы ..." texts.
    QStringList problems(const db::Dataset& categories, int first, int last);

private:
    const QString& allowedDiagnoses(const QString& benefit);

    db::Database& m_database;
    QHash<QString, QString> m_allowed;
};

}  // namespace core
