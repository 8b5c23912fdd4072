#include "exchange/StoredSetting.h"

#include "core/SettingsList.h"
#include "db/Statement.h"

namespace exchange {

void storeSetting(db::Database& database, core::SettingsList& settings, const QString& key, const QString& value)
{
    db::Statement(database, QStringLiteral("delete from SPARAMS WHERE FIDENT=:FIDENT")).setText(QStringLiteral("FIDENT"), key).execute();
    db::Statement insert(database, QStringLiteral("insert into SPARAMS(FVALUE, FIDENT) values(:FVALUE,:FIDENT)"));
    insert.setText(QStringLiteral("FVALUE"), value).setText(QStringLiteral("FIDENT"), key).execute();
    settings.setValue(key, value);
}

}  // namespace exchange
