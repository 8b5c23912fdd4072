/*
 * Runs one register upload from the register window. It asks the upload what is waiting and lets
 * the chooser pick what to send. It then runs the upload under a progress box, which the transport
 * pulses while its calls wait. Afterwards it reopens the persons list on the person who was
 * selected before and reloads the details. The transport is a member, so its wait handler is set
 * for each run and cleared after it.
 */
#include "ui/register/RegisterUploadCommand.h"

#include "core/DataModule.h"
#include "core/Prompts.h"
#include "exchange/RegisterUpload.h"
#include "ui/register/PersonDetailsPanel.h"
#include "ui/register/RegisterUploadDialog.h"
#include "ui/register/RegisterUploadProgressDialog.h"
#include "ui/register/RegisterWindow.h"

namespace ui {

RegisterUploadCommand::RegisterUploadCommand(RegisterWindow& window, core::DataModule& module)
    : QObject(&window), m_window(window), m_module(module)
{
    m_choose = [this](const exchange::RegisterUploadCounts& counts) {
        return RegisterUploadDialog::choose(counts, m_module.prompts(), &m_window);
    };
}

void RegisterUploadCommand::run()
{
    // The upload works on the module's database, state, settings and prompts, and on this
    // command's own transport.
    exchange::RegisterUpload upload({m_module.database(), m_module.state(), m_module.settings(), m_module.prompts()},
                                    m_transport);
    const exchange::RegisterUploadCounts counts = upload.prepare();
    if (counts.isEmpty()) {
        m_module.prompts().info(exchange::kNothingToUpload, QStringLiteral("Информация"));
        return;
    }
    const std::optional<exchange::RegisterUploadOptions> options = m_choose(counts);
    if (!options)
        return;

    // Taken before the run so the list comes back to the same person, even when the run throws.
    const std::optional<qint64> person = m_window.currentPerson();
    exchange::RegisterUploadReport report;
    {
        RegisterUploadProgressDialog progress(&m_window);
        // The handler captures the local progress box, which dies at the end of this block, so it
        // is cleared on both paths below.
        m_transport.setWaitHandler([&progress] { progress.pulse(); });
        if (m_observe)
            m_observe(progress);
        try {
            // Passing the progress box lets the upload report status and packing and read the stop
            // request.
            report = upload.run(*options, &progress);
        } catch (...) {
            m_transport.setWaitHandler({});
            // The parts answered before the failure are marked: the lists show them so.
            m_window.reopenPersons(person);
            m_window.details().loadNow();
            // The error is rethrown only after the lists show the parts that were already marked.
            throw;
        }
        m_transport.setWaitHandler({});
    }
    m_window.reopenPersons(person);
    m_window.details().loadNow();
    m_module.prompts().info(report.text());
}

}  // namespace ui
