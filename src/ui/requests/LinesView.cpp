#include "ui/requests/LinesView.h"

#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/grid/GridRow.h"
#include "requests/EditGuard.h"
#include "requests/LineEditing.h"
#include "requests/RequestLinesColumns.h"
#include "ui/requests/LinesGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {
namespace {

const QString kAll = QStringLiteral("0");

std::shared_ptr<core::grid::LookupList> reasonList(core::DataModule& module)
{
    auto reasons = std::make_shared<core::grid::LookupList>();
    const db::Dataset& rows = module.queries().qSP_REQREASON.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        reasons->append(rows.value(row, 0), rows.value(row, 1).toString());
    return reasons;
}

}  // namespace

LinesView::LinesView(core::DataModule& module, QWidget* parent)
    : QWidget(parent),
      m_module(module),
      m_lines(module.database(), module.state().CurrentUserLpu),
      m_state(std::make_shared<requests::LinesState>())
{
    buildFilterBar();
    gMain = new LinesGrid(this);
    gMain->setObjectName(QStringLiteral("gMain"));
    gMain->setQuery(&m_lines.query());
    gMain->setColumns(requests::requestLinesColumns(reasonList(module)));
    setUpEditing();
    gMain->gridModel().setIcon(requests::kLineFilesIcon, style()->standardIcon(QStyle::SP_FileIcon));
    showRelease(false, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(pGroup, 1);
    bar->addWidget(tbFiles);
    bar->addSpacing(8);
    layout->addLayout(bar);
    layout->addWidget(gMain, 1);

    Timer1.setInterval(kLoadDelayMs);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
}

LinesView::~LinesView() = default;

void LinesView::buildFilterBar()
{
    pGroup = new QGroupBox(this);
    cbGroup = new KeyedComboBox(pGroup);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbGroup->setMinimumContentsLength(25);
    cbMNN = new KeyedComboBox(pGroup);
    cbMNN->setObjectName(QStringLiteral("cbMNN"));
    cbMNN->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMNN->setMinimumContentsLength(20);
    cbMNN->addKeyed(QStringLiteral("<Все>"), kAll);
    cbMNN->addKeyed(QStringLiteral("<Без МНН>"), QStringLiteral("-1"));
    chkHide = new QCheckBox(QStringLiteral("Скрыть пустые"), pGroup);
    chkExpensive = new QCheckBox(QStringLiteral("Дорогостоящие"), pGroup);
    btnDel_LS = new QPushButton(QStringLiteral("Удалить ЛС"), pGroup);
    btnDel_LS->setToolTip(QStringLiteral("Удалить ЛС, которого нет в актуальном списке ЛС заявки"));
    btnDel_LS->setStatusTip(btnDel_LS->toolTip());
    tbFiles = new QToolBar(this);
    tbFiles->setIconSize(QSize(16, 16));

    auto* row = new QHBoxLayout(pGroup);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Фильтр по группе:"), pGroup));
    row->addWidget(cbGroup, 2);
    row->addWidget(new QLabel(QStringLiteral("Фильтр по МНН:"), pGroup));
    row->addWidget(cbMNN, 1);
    row->addWidget(chkHide);
    row->addWidget(chkExpensive);
    row->addWidget(btnDel_LS);

    connect(cbGroup, &KeyedComboBox::keyChanged, this, &LinesView::filterChanged);
    connect(cbMNN, &KeyedComboBox::keyChanged, this, &LinesView::filterChanged);
    connect(chkHide, &QCheckBox::clicked, this, &LinesView::filterChanged);
    connect(chkExpensive, &QCheckBox::clicked, this, &LinesView::filterChanged);
    connect(btnDel_LS, &QPushButton::clicked, this, [this] { guarded([this] { btnDel_LSClick(); }); });
}

namespace {

// An edit the error handler has already explained: the grid only keeps the old value.
class EditRefused : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

}  // namespace

void LinesView::setUpEditing()
{
    core::grid::GridRules rules = requests::requestLinesRules(m_state);
    rules.editable = [this](const core::grid::GridRow&, const core::grid::GridColumn&) {
        return !m_module.state().ReadOnlyDatabase;
    };
    rules.commit = [this](const core::grid::GridRow& row, const core::grid::GridColumn&, const QVariant& value) {
        try {
            saveReason(row, value);
        } catch (const std::exception& error) {
            m_module.errorHandler().AppEventsException(error);
            throw EditRefused();
        }
    };
    gMain->gridModel().setRules(std::move(rules));
    // Refusals are shown by the application's handler, not by the grid.
    disconnect(&gMain->gridModel(), &core::grid::DatasetModel::editFailed, gMain, nullptr);
    gMain->setEditGuard([this](int) { return startEdit(); });
}

bool LinesView::startEdit()
{
    try {
        const std::optional<requests::RequestRow> request = currentRequest();
        return requests::CheckRequestEdit(context(), request ? &*request : nullptr);
    } catch (const std::exception& error) {
        m_module.errorHandler().AppEventsException(error);
        return false;
    }
}

void LinesView::saveReason(const core::grid::GridRow& row, const QVariant& reason)
{
    requests::saveLineReason(context(), row.value(QStringLiteral("REQUESTID")).toLongLong(),
                             row.value(QStringLiteral("REQID")).toLongLong(), reason);
}

void LinesView::btnDel_LSClick()
{
    postEdit();
    const std::optional<requests::RequestRow> request = currentRequest();
    const int row = gMain->currentRow();
    if (!request || !isOpen() || row < 0)
        return;
    const core::grid::GridRow line = gMain->gridModel().row(row);
    requests::LineToRemove target;
    target.reqId = line.value(QStringLiteral("REQID")).toLongLong();
    target.inAllowedList = !line.isNull(QStringLiteral("CHANGEDATE"));
    target.quantity = line.value(QStringLiteral("KO")).toDouble();
    if (requests::removeLine(context(), *request, target))
        Timer1Timer();
}

requests::RequestContext LinesView::context()
{
    return {m_module.database(), m_module.state(), m_module.settings(), m_module.prompts()};
}

std::optional<requests::RequestRow> LinesView::currentRequest() const
{
    return m_requestSource ? m_requestSource() : std::nullopt;
}

void LinesView::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        m_module.errorHandler().AppEventsException(error);
    }
}

void LinesView::fillGroups()
{
    const QSignalBlocker blocker(cbGroup);
    cbGroup->clear();
    cbGroup->addKeyed(QStringLiteral("<Все>"), kAll);
    cbGroup->addKeyed(QStringLiteral("<Без группы>"), QStringLiteral("-1"));
    const db::Dataset& groups = m_module.queries().qSP_REQGROUP.data();
    for (int row = 0; row < groups.rowCount(); ++row)
        cbGroup->addKeyed(groups.value(row, QStringLiteral("NAME")).toString(),
                          groups.value(row, QStringLiteral("ID")).toString());
    cbGroup->setKey(kAll);
}

requests::LineFilter LinesView::filter() const
{
    requests::LineFilter filter;
    filter.groupKey = cbGroup->keyText();
    filter.mnnKey = cbMNN->keyText();
    filter.hideEmpty = chkHide->isChecked();
    filter.expensive = chkExpensive->isChecked();
    return filter;
}

bool LinesView::isOpen() const
{
    return gMain->gridModel().isOpen();
}

int LinesView::lineCount() const
{
    return isOpen() ? gMain->gridModel().rowCount() : 0;
}

qint64 LinesView::currentReqId() const
{
    const int row = gMain->currentRow();
    if (row < 0 || !isOpen())
        return 0;
    return gMain->gridModel().row(row).value(QStringLiteral("REQID")).toLongLong();
}

void LinesView::requestChanged()
{
    if (!Timer1.isActive())
        Timer1.start();
}

void LinesView::postEdit()
{
    gMain->postEdit();
}

void LinesView::filterChanged()
{
    postEdit();
    if (isOpen())
        guarded([this] { Timer1Timer(); });
}

void LinesView::Timer1Timer()
{
    Timer1.stop();
    const std::optional<requests::RequestRow> request = currentRequest();
    const requests::RequestRow* current = request ? &*request : nullptr;
    core::BusyCursor busy(m_module.prompts());
    const qint64 reqId = currentReqId();
    gMain->closeData();
    *m_state = requests::LinesState();
    rebuildNameFilter(current);

    if (current && !current->dateReq.isValid())
        setVersionTitles({});
    requests::LinesLoad load = m_lines.load(current, filter());
    if (load.open) {
        *m_state = std::move(load.state);
        setVersionTitles(load.versionTitle);
        showRelease(load.releaseShown, load.previousYear);
        gMain->gridModel().setDataset(std::move(load.lines));
        const int row = gMain->gridModel().findRow(QStringLiteral("REQID"), reqId);
        gMain->setCurrentRow(row >= 0 ? row : 0);
    }
    emit linesLoaded(request);
}

void LinesView::rebuildNameFilter(const requests::RequestRow* request)
{
    const QString remembered = cbMNN->currentText();
    const QSignalBlocker blocker(cbMNN);
    cbMNN->setItems(m_lines.nameFilterItems(request));
    const int index = cbMNN->findText(remembered);
    cbMNN->setCurrentIndex(index >= 0 ? index : 0);
}

void LinesView::setVersionTitles(const QString& versionTitle)
{
    for (const requests::LineCaption& caption : requests::versionedLineCaptions()) {
        const int column = columnOf(caption.field);
        if (column >= 0)
            gMain->gridModel().setColumnTitle(column, requests::lineColumnTitle(versionTitle, caption.caption));
    }
}

void LinesView::showRelease(bool shown, int previousYear)
{
    const int people = columnOf("ReleasePeople");
    const int up = columnOf("ReleaseUp");
    if (shown) {
        gMain->gridModel().setColumnTitle(people, requests::releasePeopleTitle(previousYear));
        gMain->gridModel().setColumnTitle(up, requests::releaseUpTitle(previousYear));
    }
    gMain->setColumnHidden(people, !shown);
    gMain->setColumnHidden(up, !shown);
}

int LinesView::columnOf(const char* field) const
{
    return gMain->gridModel().columnOfField(QString::fromLatin1(field));
}

}  // namespace ui
