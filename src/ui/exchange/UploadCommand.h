#pragma once

#include <QtGlobal>

namespace exchange {
class HttpTransport;
}

namespace ui {

class RequestsWindow;

// "Выгрузить заявку в Департамент" (aUpload) in the requests window: the upload of the selected
// summary through `transport` (the one the window's reference update prepares), signed with the
// workstation's default certificate. After the upload the list is reopened on the summary; a
// refused line first becomes the current line of the lines grid. The certificate choice lives
// as long as the window.
void bindUpload(RequestsWindow& window, exchange::HttpTransport& transport);

}  // namespace ui
