// Showing the help pages in a window of the application.
#include "framework/qt/HelpViewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The help pages are compiled into the program from resources/veltrax.qrc.
static void LoadHelpPages() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    // This macro must not be used inside a namespace, so the function has to stay outside the
    // anonymous one below.
    Q_INIT_RESOURCE(veltrax);
}

namespace {
QUrl TopicUrl(const std::string& topic) {
    // An empty topic means the index page; "a.html#b" yields the page a.html with the fragment b.
    return QUrl("qrc:/help/" + QString::fromStdString(topic.empty() ? "index.html" : topic));
}
} // namespace

bool VHelpViewer::HasTopic(const std::string& topic) {
    LoadHelpPages();
    // fileName() leaves out the fragment, so "a.html#b" is looked up as ":/help/a.html" and a
    // missing anchor goes unnoticed.
    return QFile::exists(":/help/" + TopicUrl(topic).fileName());
}

void ShowHelpTopic(QWidget* from, const std::string& topic) {
    // The nearest host, starting with the widget itself, shows the topic. If there is none, each
    // call opens another viewer, which deletes itself on close since no pointer to it is kept.
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<VHelpHost*>(w)) {
            host->ShowHelp(topic);
            return;
        }
    }
    auto* viewer = new VHelpViewer(from ? from->window() : nullptr);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->ShowTopic(topic);
    viewer->show();
}

VHelpViewer::VHelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    LoadHelpPages();
    setWindowTitle("Veltrax 3D Help");
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton("&Contents");
    auto* back = new QPushButton("&Back");
    auto* forward = new QPushButton("&Forward");
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    browser = new QTextBrowser;
    browser->setOpenLinks(true);
    browser->setSearchPaths({":/help"});
    layout->addWidget(browser, 1);
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic("index.html"); });
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // A new browser has no history yet; the signals connected above enable the buttons once there
    // is some.
    back->setEnabled(false);
    forward->setEnabled(false);
}

void VHelpViewer::ShowTopic(const std::string& topic) {
    // An unknown page falls back to the index, and its fragment is dropped with it.
    QUrl url = HasTopic(topic) ? TopicUrl(topic) : TopicUrl("index.html");
    browser->setSource(url);
    if (url.hasFragment()) browser->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
}

QString VHelpViewer::CurrentTopic() const {
    QUrl url = browser->source();
    QString page = url.fileName();
    // Returns the same page-and-fragment form that ShowTopic accepts, so the result can be passed
    // back to it.
    return url.hasFragment() ? page + "#" + url.fragment() : page;
}
