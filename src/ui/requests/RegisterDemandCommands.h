#pragma once

namespace beneficiaries {
enum class SummaryKind : int;
}

namespace ui {

class RequestsWindow;

// The requests window's commands on the register's demand.

// "Заполнить заявку по регистру" (aCalcByReg): after the edit checks and the user's consent, the
// selected request's quantities become the register's remaining demand; the lines are read
// again on the line that was current.
void fillFromRegister(RequestsWindow& main);

// The ellipsis buttons of "Регистр" and "Регистр изменений": the summary register on the
// current line's medicine, its lines counted in the request's year (MedicineLines, at the date
// the request stands for) or its lines changed since the change time of the lines view
// (ChangedLines).
void showMedicineRegister(RequestsWindow& main, beneficiaries::SummaryKind kind);

}  // namespace ui
