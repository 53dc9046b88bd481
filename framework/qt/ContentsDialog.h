// The read-only contents dialog: a caption and a list of label-tab-number lines.
#pragma once

#include "framework/Shell.h"

#include <QDialog>

class QListWidget;

/// Dialog 180: list box 166 with one tab stop at 45 dialog units, each line its label, a
/// tab and its value; "OK" closes it.
class VContentsDialog : public QDialog {
    Q_OBJECT
public:
    VContentsDialog(const std::string& title, const std::vector<VContentsLine>& lines,
                    QWidget* parent);
    QListWidget* List() const { return list; }

private:
    QListWidget* list;
};
