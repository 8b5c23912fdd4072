/*
 * Fills the caption and alias lists from a DB_FIELDS dataset and finds a caption's alias by its
 * position.
 */
#include "core/FieldCaptions.h"

#include "db/Dataset.h"

namespace core {

void FieldCaptions::rebuild(const db::Dataset& dbFields)
{
    clear();
    const int isCol = dbFields.requireField(QStringLiteral("ISCOL"));
    const int rusName = dbFields.requireField(QStringLiteral("RUSNAME"));
    const int alias = dbFields.requireField(QStringLiteral("FLDALIAS"));
    for (int row = 0; row < dbFields.rowCount(); ++row) {
        // ISCOL is trimmed, so "+ " counts; a skipped row adds to neither list, keeping them
        // parallel.
        if (dbFields.value(row, isCol).toString().trimmed() != QLatin1String("+"))
            continue;
        // The caption is kept untrimmed, so lookups must match it as stored; the alias is trimmed.
        m_captions << dbFields.value(row, rusName).toString();
        m_aliases << dbFields.value(row, alias).toString().trimmed();
    }
}

void FieldCaptions::clear()
{
    m_captions.clear();
    m_aliases.clear();
}

QString FieldCaptions::aliasOf(const QString& caption) const
{
    // With duplicate captions the first one's alias is returned.
    const int index = m_captions.indexOf(caption);
    return index < 0 ? QString() : m_aliases.at(index);
}

}  // namespace core
