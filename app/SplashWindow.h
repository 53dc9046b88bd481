// The splash window shown while the application starts.
#pragma once

#include <QFrame>

/// Dialog 182: no caption, the product information of the About box.
class VSplashWindow : public QFrame {
    Q_OBJECT
public:
    explicit VSplashWindow(QWidget* parent = nullptr);
};
