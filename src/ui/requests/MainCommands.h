#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>
#include <QVector>

namespace ui {

// One command of the requests window: its action name, caption, hint ("short|long"),
// shortcut and picture.
struct MainCommand {
    const char* name;
    QString caption;
    QString hint;
    QKeySequence shortcut;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: no picture
    bool checkable = false;
};

// Every command of the requests window, in the order of the menus.
const QVector<MainCommand>& mainCommands();

// The caption without its accelerator marks ("&Удалить" -> "Удалить").
QString plainCaption(const QString& caption);

}  // namespace ui
