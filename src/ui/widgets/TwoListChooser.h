#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ui {

// The two-list chooser: available items on the left ("&Имеющиеся столбцы"), chosen ones on the
// right ("&Выбранные столбцы") in their chosen order. ">" and "<" move the selected items across,
// ">>" and "<<" all of them; a double click moves one item across; items may be dragged from
// one list to the other or within a list; Ctrl+Up and Ctrl+Down move the current item of an
// unsorted list one place. ">" and "<" are enabled while their source list has a selection,
// ">>" and "<<" while it is not empty.
class TwoListChooser : public QWidget {
    Q_OBJECT

public:
    explicit TwoListChooser(QWidget* parent = nullptr);

    void setItems(const QStringList& available, const QStringList& chosen);
    QStringList availableItems() const;
    QStringList chosenItems() const;
    // A sorted list keeps its items in alphabetical order and is not reordered by hand.
    void setAvailableSorted(bool sorted);

    QListWidget* availableList() const { return m_left; }
    QListWidget* chosenList() const { return m_right; }
    QPushButton* includeButton() const { return m_include; }
    QPushButton* includeAllButton() const { return m_includeAll; }
    QPushButton* excludeButton() const { return m_exclude; }
    QPushButton* excludeAllButton() const { return m_excludeAll; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveSelected(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);
    void moveItem(QListWidgetItem* item, QListWidget* from, QListWidget* to);
    bool moveCurrent(QListWidget* list, int step);
    void updateButtons();
    static QStringList texts(const QListWidget* list);

    QListWidget* m_left;
    QListWidget* m_right;
    QPushButton* m_include;
    QPushButton* m_includeAll;
    QPushButton* m_exclude;
    QPushButton* m_excludeAll;
};

}  // namespace ui
