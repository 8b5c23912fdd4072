#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace core {

// The captions a grid may show and the column each stands for, from table DB_FIELDS: two
// parallel lists. A caption is looked up by its exact text; its position gives the column.
class FieldCaptions {
public:
    // Rebuilds both lists from the rows of "select * from Db_Fields order by rusname": every
    // row whose ISCOL is "+" adds its RUSNAME and FLDALIAS.
    void rebuild(const db::Dataset& dbFields);
    void clear();

    const QStringList& captions() const { return m_captions; }
    const QStringList& aliases() const { return m_aliases; }
    // The column of a caption, or empty when the caption is unknown.
    QString aliasOf(const QString& caption) const;

private:
    QStringList m_captions;
    QStringList m_aliases;
};

}  // namespace core
