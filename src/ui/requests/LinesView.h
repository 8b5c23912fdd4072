#pragma once

#include "core/ReferenceListeners.h"
#include "requests/LineFilter.h"
#include "requests/RequestContext.h"
#include "requests/RequestLines.h"
#include "requests/RequestRow.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QToolBar;

namespace core {
class DataModule;
}

namespace core::grid {
class GridRow;
class LookupList;
}

namespace ui {

class KeyedComboBox;
class LinesGrid;

// The lower part of the requests window: the filter bar over the medicine lines of the request
// selected above, and the grid of those lines with their prices, sums and the comparison
// figures. The lines follow the selected request 200 ms after it changes, so that scrolling
// through the list reads only the request the user stops on.
class LinesView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadDelayMs = 200;

    explicit LinesView(core::DataModule& module, QWidget* parent = nullptr);
    ~LinesView() override;

    // Where the view asks for the request selected in the list (nothing: the list is empty).
    void setRequestSource(std::function<std::optional<requests::RequestRow>()> source)
    {
        m_requestSource = std::move(source);
    }

    // Fills the group filter from the group reference.
    void fillGroups();
    // Rebuilds the reasons the reason column offers and shows from the reason reference; runs
    // whenever the data module reopens the references.
    void refreshReasons();
    // The selected request changed: the line load follows once the timer fires.
    void requestChanged();
    // The line load: the lines of the request selected now, with the filters.
    void loadLines();
    // Saves a reason still being edited.
    void postEdit();

    requests::LineFilter filter() const;
    bool isOpen() const;
    int lineCount() const;
    // The medicine (REQID) of the current line, 0 when there is none.
    qint64 currentReqId() const;
    requests::RequestLines& lines() { return m_lines; }
    // "Удалить ЛС": removes the current line when the request's allowed list no longer has it.
    void deleteMissingLine();
    // Makes the line of medicine `reqId` current, running a pending line load first; false
    // when the lines have no such medicine.
    bool selectMedicine(qint64 reqId);
    // Since when "Регистр изменений" counts the register's changes; invalid while no lines are
    // loaded.
    QDateTime registerChangeTime() const { return m_state->registerChangeTime; }
    // A line load waits for the selection to settle.
    bool loadPending() const { return m_loadTimer.isActive(); }
    int loadDelayMs() const { return m_loadTimer.interval(); }

    QGroupBox* filterBox;
    KeyedComboBox* groupFilter;
    KeyedComboBox* mnnFilter;
    QCheckBox* hideEmptyBox;
    QCheckBox* expensiveBox;
    QPushButton* deleteMissingButton;
    QToolBar* filesToolBar;  // history and attachments
    LinesGrid* linesGrid;

signals:
    // The lines were loaded (or emptied) for `request`.
    void linesLoaded(const std::optional<requests::RequestRow>& request);

private:
    void buildFilterBar();
    void setUpEditing();
    bool startEdit();
    void saveReason(const core::grid::GridRow& row, const QVariant& reason);
    requests::RequestContext context();
    std::optional<requests::RequestRow> currentRequest() const;
    void guarded(const std::function<void()>& work);
    void filterChanged();
    void rebuildNameFilter(const requests::RequestRow* request);
    void setVersionTitles(const QString& versionTitle);
    void showRelease(bool shown, int previousYear);
    int columnOf(const char* field) const;

    core::DataModule& m_module;
    QTimer m_loadTimer;
    requests::RequestLines m_lines;
    std::shared_ptr<requests::LinesState> m_state;
    std::function<std::optional<requests::RequestRow>()> m_requestSource;
    std::shared_ptr<core::grid::LookupList> m_reasons;  // shared with the reason column
    core::ReferenceListeners::Subscription m_referencesReopened;
};

}  // namespace ui
