// A small document and view that stand in for a document kind in widget tests.
#pragma once

#include "app/Application.h"
#include "framework/Document.h"
#include "framework/qt/ViewWindow.h"
#include "model/ArchiveStream.h"

#include <QWidget>

/// A document holding one string.
class VNoteDoc : public VDocument {
public:
    void Serialize(VArchiveStream& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(1);
            ar.WriteString(text);
        } else if (ar.ReadWord() == 1) {
            text = ar.ReadString();
        }
    }
    std::string text;
};

/// A plain widget view of a kind of its own.
class VNoteView : public QWidget, public VViewWindow {
public:
    VNoteView(VDocument& document, VViewKind kind) : document(document), kind(kind) {
        setMinimumSize(40, 30);
    }
    QWidget* Widget() override { return this; }
    VDocument& GetDocument() const override { return document; }
    VViewKind GetViewKind() const override { return kind; }
    std::string HelpTopic() const override { return "workspace.html"; }
    /// Lets a test give the view a command of its own.
    VCommandMap& Map() { return Commands(); }

private:
    VDocument& document;
    VViewKind kind;
};

/// Gives a document kind the note document and views whose kinds come from `nextKind`.
inline void PlugNoteKind(VApplication& app, VMenuKind menu, const VViewKind* nextKind) {
    VDocTemplate* t = app.TemplateFor(menu);
    t->type->createDocument = [] { return std::make_unique<VNoteDoc>(); };
    t->createView = [nextKind](VDocument& d, QWidget*) -> VViewWindow* {
        return new VNoteView(d, nextKind ? *nextKind : VViewKind::None);
    };
}
