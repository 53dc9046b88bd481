// CSelectColorDialog: the modal Select Color dialog with a scroll bar and an edit per component.
#pragma once

#include "framework/qt/Dialog.h"
#include "material/ColorSelection.h"

#include <array>

class QLineEdit;
class QPushButton;
class QScrollBar;
class VColorButton;

/// Edits red, green and blue (0..255) through three scroll bars and three edits, with a
/// sample showing the colour. The rules (scroll codes, checks) are VColorSelection's; the
/// dialog mirrors its state into the controls.
class CSelectColorDialog : public VDialog {
    Q_OBJECT
public:
    /// Starts from a colour, each component truncated toward zero.
    CSelectColorDialog(const CVector& colour, VShell& shell, QWidget* parent = nullptr);

    uint16_t Red() const { return selection.Value(0); }
    uint16_t Green() const { return selection.Value(1); }
    uint16_t Blue() const { return selection.Value(2); }
    /// The chosen colour (after OK).
    CVector GetColor() const { return selection.GetColor(); }

    QLineEdit* Edit(int channel) const { return edits[size_t(channel)]; }
    QScrollBar* ScrollBar(int channel) const { return bars[size_t(channel)]; }
    VColorButton* Sample() const { return sample; }

    /// A scroll message on a bar (what the bar's actions send), for keyboard, mouse and tests.
    void Scroll(int channel, VScrollCode code, int thumb = 0);
    /// What an edit losing the focus does: takes the edits' values and moves bars and sample;
    /// false when an edit was refused (its message shown, the focus on it).
    bool TakeEdits();

    void accept() override;

    /// Runs the dialog on a colour button's colour; on OK the button takes the chosen colour
    /// and true is returned (the owner marks its document modified); Cancel changes nothing.
    static bool EditButtonColor(VColorButton& button, VShell& shell, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBars();
    void ShowSample();
    void OnBarAction(int channel, int action);

    VColorSelection selection;
    std::array<QLineEdit*, 3> edits{};
    std::array<QScrollBar*, 3> bars{};
    VColorButton* sample = nullptr;
    QPushButton* cancelButton = nullptr;
    bool checking = false;
};
