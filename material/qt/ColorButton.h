// VColorButton: a push button that shows a colour as a swatch.
#pragma once

#include "model/Vector.h"

#include <QPushButton>

/// An owner-drawn push button showing its colour (0..255 per component). It does not react
/// to its own clicks: each owner connects clicked() to the Select Color dialog. A disabled
/// button shows only the colour in a black outline (the dialog's sample).
class VColorButton : public QPushButton {
    Q_OBJECT
public:
    /// text names the button for accessibility and tests ("H" for Horizon); it is not drawn.
    explicit VColorButton(const QString& text = {}, QWidget* parent = nullptr);

    const CVector& GetColor() const { return colour; }
    /// Sets the colour and repaints.
    void SetColor(const CVector& newColour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The button as painted now (face, frames, swatch, focus), for tests.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CVector colour;
};
