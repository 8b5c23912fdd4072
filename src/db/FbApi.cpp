#include "db/FbApi.h"

#include "db/DbError.h"
#include "text/Codepage.h"

#include <ibase.h>

namespace db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check(const QString& statement)
{
    if (!failed())
        return;
    const ISC_STATUS* vector = m_wrapper.getErrors();
    long code = 0;
    QList<long> details;
    // The first gds code of the vector names the error; later ones add detail.
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        if (p[0] == isc_arg_gds) {
            if (code == 0)
                code = static_cast<long>(p[1]);
            else
                details.append(static_cast<long>(p[1]));
        }
        p += (p[0] == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(vector));
    char buffer[2048];
    const unsigned length = util()->formatStatus(buffer, sizeof buffer - 1, &m_wrapper);
    // The server writes names and values of the connection's character set into its messages.
    const QString message = text::decode(QByteArray(buffer, static_cast<int>(length))).trimmed();
    m_wrapper.init();
    DbError error(code, sqlCode, message, statement);
    error.setDetailCodes(details);
    throw error;
}

}  // namespace db::fb
