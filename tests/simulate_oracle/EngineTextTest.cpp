// Messages shown to users: the engine's English text is found in them, the program's Russian
// sentences (which may quote a file, an address or a Latin medicine name) pass.

#include "InvariantEngineText.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// name labels the case; engineText says whether engine text must be found.
struct MessageCase {
    const char* name;
    const char* message;
    bool engineText;
};

class EngineTextTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EngineTextTest, FindsTheEnginesEnglishOnly)
{
    // engineTextIn returns the engine text it found, or an empty string when there is none.
    const QString found = simulate::engineTextIn(QString::fromUtf8(GetParam().message));
    EXPECT_EQ(!found.isEmpty(), GetParam().engineText) << found.toStdString();
}

// By these cases, an engine phrase, an SQLSTATE or four English words in a row count as engine
// text. Three English words, a Latin name, a path or an address inside Russian text do not.
const MessageCase kMessages[] = {
    {"LockConflict", "lock conflict on no wait transaction\ndeadlock\nupdate conflicts with concurrent update", true},
    {"WrappedInRussian", "Ошибка сохранения: Dynamic SQL Error", true},
    {"Sqlstate", "Не удалось выполнить запрос (SQLSTATE = 40001)", true},
    {"UniqueKey", "violation of PRIMARY or UNIQUE KEY constraint \"PK_WREG_PEOPLE\" on table \"WREG_PEOPLE\"", true},
    {"ConcurrentTransaction", "concurrent transaction number is 4711", true},
    {"AnyFourEnglishWords", "Сервер ответил: the operation was cancelled", true},
    {"RussianLock", "Запись пациента сейчас изменяет пользователь «vrach» (рабочее место ws1). Повторите позже.", false},
    {"RussianWithFileAndAddress",
     "Файл /tmp/parvenox-sim/ws3/attach.xml отправлен на http://127.0.0.1:8085/webservices/service.asmx", false},
    {"LatinMedicineName", "ЛС «Acidum acetylsalicylicum» отсутствует в допустимых на этот период", false},
    {"ThreeEnglishWords", "Ответ сервиса: Service Temporarily Unavailable", false},
    {"Empty", "", false},
};

INSTANTIATE_TEST_SUITE_P(Messages, EngineTextTest, ::testing::ValuesIn(kMessages), testsupport::CaseName{});

}  // namespace
