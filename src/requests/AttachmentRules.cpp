/*
 * Decides from the source's actual lists and the summary's review and approval flags whether its
 * files stay editable.
 */
#include "requests/AttachmentRules.h"

#include "requests/ActualPeriods.h"
#include "requests/RequestRow.h"

namespace requests {

bool attachmentsEditable(const RequestRow& request, const ActualPeriods& periods)
{
    return !periods.periods().isEmpty() && !periods.versions().isEmpty() && periods.hasPeriod(request.dateReq) &&
           periods.hasVersion(request.dateVer) && !request.isApproved() && !request.isAccepted();
}

}  // namespace requests
