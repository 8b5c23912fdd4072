/*
 * Defines upload-summary, which sends a summary request to the department, signed or unsigned.
 * prepare parses the request id and the flags. The action checks administrator rights and wraps
 * the session's prompts in AnsweredQuestions, so the flags turn chosen questions into Yes or Ok.
 * When signing, it settles on a certificate without asking. DepartmentExchange supplies the
 * transport and the reference update that SummaryUpload receives. A refused line prints its code
 * before the error is rethrown, and an upload that returns false ends with the failure code.
 */
#include "AnsweredQuestions.h"
#include "CliCommands.h"
#include "CliSession.h"

#include "exchange/DepartmentExchange.h"
#include "exchange/RefusedLineError.h"
#include "exchange/SummaryUpload.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/PersonalStoreFolder.h"

namespace cli {
namespace {

// Filled by prepare. requestId is positive once parsing succeeds, and each bool names either a
// question to answer positively or the unsigned path.
struct UploadFlags {
    qint64 requestId = 0;
    bool noSign = false;
    bool yesEmpty = false;
    bool yesUnsentRegister = false;
};

// Nobody can choose a certificate here: the default one of the settings (ServiceSertID) signs,
// else the only named certificate of the personal store.
void takeSigningCertificate(core::RunState& state, exchange::signature::Certificates& certificates)
{
    // A serial already set in the state wins, and the store is not read at all.
    if (!state.certificateSerial.isEmpty())
        return;
    QStringList serials;
    // Only entries with an owner count. With none, or with several, the run cannot choose and
    // throws, showing how many were found.
    for (const auto& entry : certificates.listCertificates(QStringLiteral("MY")).entries) {
        if (!entry.owner.isEmpty())
            serials << entry.serial;
    }
    if (serials.size() != 1)
        throw CliError(QStringLiteral("Не выбран сертификат для подписи: в личном хранилище %1 сертификатов с владельцем. "
                                      "Укажите сертификат по умолчанию в параметрах программы или выгрузите заявку без "
                                      "подписи (--no-sign).")
                           .arg(serials.size()));
    // The reference update that precedes the upload reads the settings again: the run's own
    // choice must outlive it.
    state.runCertificateSerial = serials.first();
    state.certificateSerial = state.runCertificateSerial;
}

int uploadSummary(CliSession& session, const UploadFlags& flags)
{
    core::DataModule& module = session.module();
    const core::RunState& state = module.state();
    if (!state.isAdministrator() || state.readOnlyDatabase)
        throw CliError(QStringLiteral("Выгрузка заявки доступна администратору при базе данных текущей версии."));

    AnsweredQuestions prompts(session.prompts());
    // These answers are registered before the certificate and upload objects that receive prompts
    // are built.
    if (flags.yesEmpty)
        prompts.answer(exchange::kUploadEmptySummaryQuestion, core::PromptButton::Yes);
    if (flags.yesUnsentRegister)
        prompts.answer(exchange::kUploadUnsentRegisterQuestion, core::PromptButton::Yes);
    // With --no-sign the no-certificate question is answered Ok. Below, the store is then never
    // searched and no signing is passed to the upload.
    if (flags.noSign)
        prompts.answer(exchange::kUploadNoCertificateQuestion, core::PromptButton::Ok);

    exchange::signature::Certificates certificates(prompts,
                                                   exchange::signature::personalStoreFolder(module.paths().settingsFile));
    exchange::signature::CertificateChoice choice(certificates, prompts, module.state(), module.database(),
                                                  module.settings());
    // module.state() is used here rather than state because takeSigningCertificate writes into it,
    // and state above is a const view.
    if (!flags.noSign)
        takeSigningCertificate(module.state(), certificates);
    std::optional<exchange::UploadSigning> signing;
    if (!flags.noSign)
        signing.emplace(exchange::UploadSigning{choice, certificates});

    exchange::DepartmentExchange exchange(module, prompts);
    exchange::SummaryUpload upload({module.database(), module.state(), module.settings(), prompts},
                                   exchange.transport(),
                                   [&exchange](bool atStartup) { return exchange.updateReferences(atStartup); },
                                   signing);
    try {
        if (upload.upload(flags.requestId))
            return kExitOk;
    } catch (const exchange::RefusedLineError& refused) {
        session.prompts().note(QStringLiteral("Код ЛС: %1").arg(refused.reqId()));
        throw;
    }
    session.prompts().note(QStringLiteral("Заявка не выгружена."));
    return kExitFailed;
}

}  // namespace

QVector<CliCommand> uploadCommands()
{
    CliCommand upload;
    upload.name = QStringLiteral("upload-summary");
    upload.usage = QStringLiteral("upload-summary --request ID [--no-sign] [--yes-empty] [--yes-unsent-register]");
    upload.summary = QStringLiteral("выгрузить итоговую заявку в Департамент (вопросы получают ответ \"Нет\", кроме "
                                    "названных флагами; --no-sign: без электронной подписи)");
    upload.prepare = [](CliArguments& arguments) -> CliAction {
        UploadFlags flags;
        const QString id = arguments.requireOption(QStringLiteral("--request"));
        bool ok = false;
        flags.requestId = id.toLongLong(&ok);
        // A non-number, zero or a negative id is refused before any session opens.
        if (!ok || flags.requestId <= 0)
            throw CliError(QStringLiteral("Неверный номер заявки: %1").arg(id));
        flags.noSign = arguments.takeSwitch(QStringLiteral("--no-sign"));
        flags.yesEmpty = arguments.takeSwitch(QStringLiteral("--yes-empty"));
        flags.yesUnsentRegister = arguments.takeSwitch(QStringLiteral("--yes-unsent-register"));
        return [flags](CliSession& session) { return uploadSummary(session, flags); };
    };
    return {upload};
}

}  // namespace cli
