// The help pages (HTML under resources/help) and the window that shows them.
#pragma once

#include <QWidget>
#include <string>

class QTextBrowser;

/// Implemented by the window that shows help for everything below it (the main frame).
class VHelpHost {
public:
    virtual ~VHelpHost() = default;
    /// Shows a help page, "page.html" or "page.html#anchor".
    virtual void ShowHelp(const std::string& topic) = 0;
};

/// Shows a topic through the nearest help host among the widget's parents, or
/// in a help window of the widget's own when there is none.
void ShowHelpTopic(QWidget* from, const std::string& topic);

/// The help window: the pages with links, Contents, Back and Forward.
class VHelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit VHelpViewer(QWidget* parent = nullptr);

    /// Opens a topic ("view.html#center"); an unknown page shows the contents.
    void ShowTopic(const std::string& topic);
    /// The page and anchor shown now.
    QString CurrentTopic() const;

    /// True when the page of a topic exists among the help pages.
    static bool HasTopic(const std::string& topic);

private:
    QTextBrowser* browser;
};
