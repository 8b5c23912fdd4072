#include "register/DiagnosisCodeList.h"

#include "core/AppError.h"

#include <QRegularExpression>
#include <QStringList>

namespace beneficiaries {
namespace {

bool isDiagnosisCode(const QString& code)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][0-9]{2}(\\.[0-9]{1,3})?$"));
    return pattern.match(code).hasMatch();
}

[[noreturn]] void refuse(const QString& codes)
{
    throw core::AppError(QStringLiteral("Список кодов группы диагнозов \"%1\" задан неверно: ожидаются коды МКБ-10 "
                                        "или диапазоны кодов через запятую, например \"E10-E14,E66\".")
                             .arg(codes));
}

}  // namespace

QVector<DiagnosisCodeItem> parseDiagnosisCodes(const QString& codes)
{
    QString compact = codes;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    QVector<DiagnosisCodeItem> items;
    for (const QString& item : compact.split(u',')) {
        const QStringList bounds = item.split(u'-');
        if (bounds.size() > 2 || !isDiagnosisCode(bounds.first()) || !isDiagnosisCode(bounds.last()))
            refuse(codes);
        items.append({bounds.first(), bounds.last()});
    }
    return items;
}

SqlCondition diagnosisCodeCondition(const QString& column, const QString& codes, const QString& prefix)
{
    SqlCondition condition;
    QStringList terms;
    int n = 0;
    for (const DiagnosisCodeItem& item : parseDiagnosisCodes(codes)) {
        ++n;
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
        terms << QStringLiteral("(substring(%1 from 1 for cast(:%2 as integer))>=:%3 and "
                                "substring(%1 from 1 for cast(:%4 as integer))<=:%5)")
                     .arg(column, lowLength, low, highLength, high);
    }
    condition.text = terms.join(QStringLiteral(" or "));
    return condition;
}

}  // namespace beneficiaries
