// VFormView: a document view made of dialog controls, laid out in dialog units on a grey face.
#pragma once

#include "framework/qt/DialogUnits.h"
#include "framework/qt/ViewWindow.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class VDataExchange;
class VShell;

/// The base of the settings windows: controls placed in dialog units, exchanging their
/// values with the view's copies of the document's members through DoDataExchange. The face
/// and the controls' backgrounds are light grey. When first shown the view places its frame
/// window, copies the document and fills the controls; the first change the user makes
/// marks the document modified.
class VFormView : public QWidget, public VViewWindow {
    Q_OBJECT
public:
    /// frameRect: where the frame window goes on first show, in dialog units;
    /// formSize: the size of the form itself, in dialog units.
    VFormView(VDocument& document, VShell& shell, QRect frameRect, QSize formSize,
              QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    VDocument& GetDocument() const override { return document; }
    /// Places the frame, copies the document into the view and fills the controls.
    void OnInitialUpdate() override;

    /// Fills the controls from the view's copies (false) or checks the controls and takes
    /// their values (true); false when a control was refused (its message is shown and the
    /// focus is on it).
    bool UpdateData(bool saveAndValidate);

    /// The control with the given id (its object name), or null.
    QWidget* Control(int id) const;
    QLineEdit* EditControl(int id) const;
    QAbstractButton* ButtonControl(int id) const;

    QSize sizeHint() const override;

protected:
    /// Exchanges every bound control with the view's copy, in the form's order.
    virtual void DoDataExchange(VDataExchange& dx) = 0;
    /// Copies the document's members into the view's copies.
    virtual void CopyFromDocument() = 0;

    /// Marks the document modified (the first change adds "*" to its title).
    void OnChange();

    /// A static label at (x, y), w x h dialog units.
    QLabel* AddLabel(const char* text, int x, int y, int w, int h = 8);
    /// An edit with its control id, marking the document modified when the user types.
    QLineEdit* AddEdit(int id, int x, int y, int w, int h = 12);
    /// A check box with its control id and label, marking the document modified on click.
    QAbstractButton* AddCheckBox(int id, const char* text, int x, int y, int w, int h = 10);
    /// Places a control made elsewhere, giving it its control id.
    void Place(QWidget* control, int id, int x, int y, int w, int h);

    void paintEvent(QPaintEvent* event) override;

    VShell& shell;
    VDialogUnits units;

private:
    VDocument& document;
    QRect frameRect;
    QSize formSize;
};
