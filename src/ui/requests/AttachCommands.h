#pragma once

namespace reports {
class OfficeDocumentOpener;
}

namespace ui {

class RequestsWindow;

// "Прикреплённые файлы" (aAttach): the files of the selected summary, editable while the
// Department accepts its version and has neither accepted nor approved it. After "ОК" the list
// is read again on the same request. True when the files were stored.
bool showAttachments(RequestsWindow& main, reports::OfficeDocumentOpener& opener);

// The ellipsis of the lines' "Файлы" column (aLineFiles): the files of the current medicine,
// for viewing only. After "ОК" the lines are read again on the same medicine.
bool showLineFiles(RequestsWindow& main, reports::OfficeDocumentOpener& opener);

}  // namespace ui
