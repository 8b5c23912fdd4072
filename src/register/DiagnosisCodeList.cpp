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

}  // namespace beneficiaries
