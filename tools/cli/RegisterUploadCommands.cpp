/*
 * Defines upload-register, which sends the register's pending new and changed records in batches.
 * prepare reads the flags into RegisterUploadFlags. The action checks the user's rights, asks
 * RegisterUpload what is waiting, and ends with success when nothing is. Otherwise chosenOptions
 * merges the flags into the defaults derived from those counts, and the upload runs over an HTTP
 * transport. Its report is printed, and any rejected part turns the exit code into failure.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "StderrPrompts.h"

#include "core/DataModule.h"
#include "core/RunState.h"
#include "exchange/HttpTransport.h"
#include "exchange/RegisterUpload.h"

namespace cli {
namespace {

// The flags of the command line; a group left out takes the dialog's defaults, but for what
// the other group implies: a kind of records named alone sends its data (and the schemes their
// waiting files too), and --files alone sends the schemes' files.
struct RegisterUploadFlags {
    // Empty when --batch was not given, so the default batch size stays.
    std::optional<int> batchSize;
    bool data = false;
    bool files = false;
    bool persons = false;
    bool categories = false;
    bool presences = false;
    bool schemes = false;

    bool anyPart() const { return data || files; }
    bool anyKind() const { return persons || categories || presences || schemes; }
};

// Two independent steps on top of the defaults. Kinds: any kind flag replaces all four kind
// choices, and --files with no kind flag switches schemes on. Parts: --data or --files replaces
// both part choices; with kind flags only, data goes and files stay on only if --schemes was given
// and the defaults had files. Example: --persons alone gives persons only, data on, files off.
// --files alone gives the default kinds plus schemes, data off, files on.
exchange::RegisterUploadOptions chosenOptions(const RegisterUploadFlags& flags, const exchange::RegisterUploadCounts& counts)
{
    exchange::RegisterUploadOptions options = exchange::defaultUploadOptions(counts);
    if (flags.batchSize)
        options.batchSize = *flags.batchSize;
    if (flags.anyKind()) {
        options.persons = flags.persons;
        options.categories = flags.categories;
        options.presences = flags.presences;
        options.schemes = flags.schemes;
    } else if (flags.files) {
        options.schemes = true;
    }
    if (flags.anyPart()) {
        options.data = flags.data;
        options.files = flags.files;
    } else if (flags.anyKind()) {
        options.data = true;
        options.files = flags.schemes && options.files;
    }
    return options;
}

int uploadRegister(CliSession& session, const RegisterUploadFlags& flags)
{
    core::DataModule& module = session.module();
    const core::RunState& state = module.state();
    // A failing check throws a CliError rather than returning an exit code.
    if (!state.hasRegisterAccess() || state.readOnlyDatabase || state.institutionId.isEmpty())
        throw CliError(QStringLiteral("Выгрузка регистра доступна пользователю регистра с учреждением при базе данных "
                                      "текущей версии."));
    exchange::HttpTransport transport;
    exchange::RegisterUpload upload({module.database(), state, module.settings(), session.prompts()}, transport);
    const exchange::RegisterUploadCounts counts = upload.prepare();
    // An empty queue counts as success, not failure.
    if (counts.isEmpty()) {
        session.prompts().note(exchange::kNothingToUpload);
        return kExitOk;
    }
    const exchange::RegisterUploadReport report = upload.run(chosenOptions(flags, counts));
    session.prompts().note(report.text().trimmed());
    // The whole report is printed first. After that, a single rejected part is enough for the
    // failure code.
    for (const exchange::RegisterUploadPart& part : report.parts) {
        if (!part.accepted)
            return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

QVector<CliCommand> registerUploadCommands()
{
    CliCommand upload;
    upload.name = QStringLiteral("upload-register");
    upload.usage = QStringLiteral(
        "upload-register [--batch N] [--data] [--files] [--persons] [--categories] [--registers] [--schemes]");
    upload.summary = QStringLiteral("выгрузить новые и изменённые записи регистра в Департамент частями по N записей "
                                    "(без флагов — всё, что ждёт отправки; флаги записей без --data и --files "
                                    "выгружают их данные, --files без флагов записей — файлы схем лечения; код 1, "
                                    "если часть отклонена)");
    upload.prepare = [](CliArguments& arguments) -> CliAction {
        RegisterUploadFlags flags;
        if (const std::optional<QString> batch = arguments.takeOption(QStringLiteral("--batch"))) {
            bool ok = false;
            const int size = batch->toInt(&ok);
            // A non-number, or a size outside the limits in RegisterUploadOptions, is refused
            // before any session opens.
            if (!ok || size < exchange::RegisterUploadOptions::kMinBatch || size > exchange::RegisterUploadOptions::kMaxBatch)
                throw CliError(QStringLiteral("Количество записей в одной отправке --batch должно быть от 1 до 10000: %1").arg(*batch));
            flags.batchSize = size;
        }
        flags.data = arguments.takeSwitch(QStringLiteral("--data"));
        flags.files = arguments.takeSwitch(QStringLiteral("--files"));
        flags.persons = arguments.takeSwitch(QStringLiteral("--persons"));
        flags.categories = arguments.takeSwitch(QStringLiteral("--categories"));
        // The command-line name --registers selects the presence records.
        flags.presences = arguments.takeSwitch(QStringLiteral("--registers"));
        flags.schemes = arguments.takeSwitch(QStringLiteral("--schemes"));
        // --files together with kind flags but without --schemes is refused, since the files
        // travel only with schemes. With no kind flags at all, --files implies schemes instead.
        if (flags.files && flags.anyKind() && !flags.schemes)
            throw CliError(QStringLiteral("Прикреплённые файлы (--files) выгружаются со схемами лечения: добавьте "
                                          "--schemes."));
        return [flags](CliSession& session) { return uploadRegister(session, flags); };
    };
    return {upload};
}

}  // namespace cli
