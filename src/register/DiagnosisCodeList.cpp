/*
 * Reads diagnosis group code lists and turns them into SQL conditions and user warnings.
 * parseDiagnosisCodes is the single reader: the condition builder uses only its items and the
 * warning builders only its unreadable list, so both agree on what is left out.
 */
#include "register/DiagnosisCodeList.h"

#include "db/Dataset.h"
#include "db/Statement.h"

#include <QRegularExpression>

namespace beneficiaries {
namespace {

// A prefix of an ICD code: its chapter letter, then letters, digits and at most one dot.
bool isCodePrefix(const QString& code)
{
    // "E10.1" matches; "10" fails for want of a leading letter; "E1.2.3" fails for its second dot.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][0-9A-Z]*(\\.[0-9A-Z]*)?$"));
    return pattern.match(code).hasMatch();
}

}  // namespace

DiagnosisCodeList parseDiagnosisCodes(const QString& codes)
{
    // " e10 - e14; c " becomes "E10-E14,C" before splitting.
    QString compact = codes.toUpper();
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    compact.remove(blanks);
    compact.replace(u';', u',');
    DiagnosisCodeList list;
    for (const QString& item : compact.split(u',', Qt::SkipEmptyParts)) {
        // "E66" gives one bound, stored with low equal to high; "E10-" leaves an empty bound that
        // fails the pattern; "A-B-C" has three bounds and is unreadable.
        const QStringList bounds = item.split(u'-');
        if (bounds.size() > 2 || !isCodePrefix(bounds.first()) || !isCodePrefix(bounds.last())) {
            list.unreadable.append(item);
            continue;
        }
        list.items.append({bounds.first(), bounds.last()});
    }
    return list;
}

SqlCondition diagnosisCodeCondition(const QString& column, const QString& codes, const QString& prefix)
{
    SqlCondition condition;
    QStringList terms;
    int n = 0;
    for (const DiagnosisCodeItem& item : parseDiagnosisCodes(codes).items) {
        ++n;
        // With prefix "DG" the first item binds DG_1_L and DG_1_LN, and a range also DG_1_H and
        // DG_1_HN.
        const QString low = QStringLiteral("%1_%2_L").arg(prefix).arg(n);
        const QString lowLength = low + QStringLiteral("N");
        condition.bindings.append({low, item.low});
        condition.bindings.append({lowLength, static_cast<int>(item.low.size())});
        if (!item.isRange()) {
            terms << QStringLiteral("(substring(%1 from 1 for cast(:%2 as integer))=:%3)").arg(column, lowLength, low);
            continue;
        }
        const QString high = QStringLiteral("%1_%2_H").arg(prefix).arg(n);
        const QString highLength = high + QStringLiteral("N");
        condition.bindings.append({high, item.high});
        condition.bindings.append({highLength, static_cast<int>(item.high.size())});
        // Each end is compared at its own length: for "E10-E14" a diagnosis "E11.9" gives "E11",
        // which lies between them.
        terms << QStringLiteral("(substring(%1 from 1 for cast(:%2 as integer))>=:%3 and "
                                "substring(%1 from 1 for cast(:%4 as integer))<=:%5)")
                     .arg(column, lowLength, low, highLength, high);
    }
    // A list with no readable item yields "(1=0)"; the terms are joined with "or" and no outer
    // bracket.
    condition.text = terms.isEmpty() ? QStringLiteral("(1=0)") : terms.join(QStringLiteral(" or "));
    return condition;
}

QString unreadableCodesWarning(const QString& groupName, const QString& codes)
{
    const QStringList unreadable = parseDiagnosisCodes(codes).unreadable;
    if (unreadable.isEmpty())
        return {};
    return QStringLiteral("В списке кодов группы диагнозов \"%1\" (\"%2\") не распознаны элементы: %3. Они не учитываются. "
                          "Ожидаются коды МКБ-10 или их начала и диапазоны кодов через запятую, например \"E10-E14,E66,C\".")
        .arg(groupName, codes, unreadable.join(QStringLiteral(", ")));
}

QStringList diagnosisFilterWarnings(db::Database& database, const QString& codes)
{
    // Returns before any query when every item was read.
    if (parseDiagnosisCodes(codes).unreadable.isEmpty())
        return {};
    db::Statement statement(database, QStringLiteral("select NAME from S_MKBGR where DEL<>'+' and CODES=:CODES order by ID"));
    const db::Dataset groups = statement.bind(QStringLiteral("CODES"), codes).open();
    QStringList warnings;
    for (int row = 0; row < groups.rowCount(); ++row)
        warnings << unreadableCodesWarning(groups.value(row, 0).toString().trimmed(), codes);
    // Groups are found by exact equality of the CODES text, giving one warning per group in ID
    // order.
    if (warnings.isEmpty())
        warnings << unreadableCodesWarning(codes, codes);
    return warnings;
}

}  // namespace beneficiaries
