// The New/Open chooser: create or open, then one of the five document kinds.
#pragma once

#include "app/Artwork.h"
#include "framework/qt/Dialog.h"

#include <QAbstractButton>

class QRadioButton;
class VApplication;
struct VDocTemplate;

/// A picture button drawn raised, pressed, with a focus mark or greyed.
class VBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    VBitmapButton(VKindPicture picture, const QString& name, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VKindPicture picture;
};

/// Dialog 133. Pressing a kind's button closes the dialog with that kind; the
/// IMAGE button works only while "Open An Existing File..." is selected, and
/// kinds whose documents cannot be shown yet are disabled.
class VNewOpenDialog : public VDialog {
    Q_OBJECT
public:
    VNewOpenDialog(VApplication& app, bool createSelected, QWidget* parent);

    bool IsCreate() const;
    /// The chosen kind after the dialog closed with one; null after Cancel.
    VDocTemplate* ChosenTemplate() const { return chosen; }

    QRadioButton* CreateButton() const { return createButton; }
    QRadioButton* OpenButton() const { return openButton; }
    /// The kind buttons in the order WORKSPACE, RENDER, ENVIRONMENT, MATERIAL, IMAGE.
    VBitmapButton* KindButton(int index) const { return kindButtons[index]; }

private:
    void UpdateButtons();

    VApplication& app;
    QRadioButton* createButton;
    QRadioButton* openButton;
    VBitmapButton* kindButtons[5];
    VDocTemplate* templates[5];
    VDocTemplate* chosen = nullptr;
};
