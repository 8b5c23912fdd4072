#pragma once

#include "reports/RtfGridExport.h"
#include "requests/RequestHistory.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace core {
class Prompts;
}
namespace core::grid {
class DatasetModel;
}
namespace db {
class Database;
}
namespace reports {
class OfficeDocumentOpener;
}

namespace ui {

// "История изменений": the journal lines of one request with the Department's rejection texts
// beside their lines, sortable by time and by user, printable to a document. Modal.
class RequestHistoryDialog : public QDialog {
    Q_OBJECT

public:
    // The folder suffix of the printed documents (the folder is "ParvenoxJournal").
    static const QString kPrintFolderSuffix;

    RequestHistoryDialog(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener, qint64 requestId,
               const QString& heading, QWidget* parent = nullptr);
    // Any journal history, such as a beneficiary's (RequestHistory::forPerson).
    RequestHistoryDialog(requests::RequestHistory history, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                         const QString& heading, QWidget* parent = nullptr);
    ~RequestHistoryDialog() override;

    // Opens the window for the request and waits until it is closed.
    static void execute(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                        qint64 requestId, const QString& heading, QWidget* parent = nullptr);

    // Reads the lines again with the current order.
    void reopen();
    // A click on a title: "Время" and "Имя пользователя" sort, again reverses.
    void titleClicked(int column);
    // "Печать": the lines as a numbered table in a document the desktop opens.
    void printClicked();
    const QString& lastDocument() const { return m_lastDocument; }

    QLabel* headingLabel;
    QTableView* historyGrid;
    QPushButton* printButton;
    QPushButton* closeButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showSortMarks();
    // Every column in the order the user sees them.
    QVector<reports::PrintColumn> printColumns() const;
    bool handleKeyResize(QKeyEvent* event);

    core::Prompts& m_prompts;
    reports::OfficeDocumentOpener& m_opener;
    requests::RequestHistory m_history;
    QString m_heading;
    core::grid::DatasetModel* m_model;
    QString m_lastDocument;
};

}  // namespace ui
