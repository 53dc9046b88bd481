// The state of the Caps Lock, Num Lock and Scroll Lock keys for the status bar.
#pragma once

#include <QObject>

/// Reads the lock keys' indicators from the X server when there is one; on
/// other platforms it follows the lock keys' presses since the program started.
class VLockKeys : public QObject {
    Q_OBJECT
public:
    enum class Key { Caps, Num, Scroll };

    explicit VLockKeys(QObject* parent = nullptr);
    ~VLockKeys() override;
    bool IsOn(Key key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool QueryServer(Key key, bool& on) const;

    bool toggled[3] = {false, false, false};
    void* display = nullptr;
    void* library = nullptr;
};
