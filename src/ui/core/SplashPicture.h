#pragma once

#include <QWidget>

namespace ui {

// The program's picture on the splash and About windows: drawn, so the program carries no
// image files.
class SplashPicture : public QWidget {
    Q_OBJECT
public:
    explicit SplashPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {420, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Версия " and the program's version; the designed text alone when the program has none.
QString versionLabelText();

}  // namespace ui
