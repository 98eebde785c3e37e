#pragma once

#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The base of every widget with translatable texts: it owns the widget's
// form and runs the form's retranslation, its own retranslate hook and the
// registered helpers when the widget is first polished and on every
// language change, with the widget's signals blocked, so that setting texts
// never looks like a user's edit.

namespace Ui {

// For widgets without a form of their own.
struct NoForm
{
    void setupUi(QWidget *) {}
    void retranslateUi(QWidget *) {}
};

} // namespace Ui

namespace Talvik {

// A helper that sets texts of its own, retranslated after the widget's.
class RetranslationHook
{
public:
    virtual ~RetranslationHook() = default;
    virtual void retranslate() = 0;
};

template<class Base, class Form = Ui::NoForm>
class TranslatableWidget : public Base
{
public:
    template<class... Args>
    explicit TranslatableWidget(Args &&...args) : Base(std::forward<Args>(args)...)
    {
        ui.setupUi(this);
    }

    ~TranslatableWidget() override
    {
        // Newest first: a later hook may use what an earlier one made.
        while (!m_hooks.empty())
            m_hooks.pop_back();
    }

    // Deleted moves too, so that the forwarding constructor above never
    // looks like one (Qt's meta-types ask whether a widget can be moved).
    TranslatableWidget(const TranslatableWidget &) = delete;
    TranslatableWidget(TranslatableWidget &&) = delete;
    TranslatableWidget &operator=(const TranslatableWidget &) = delete;
    TranslatableWidget &operator=(TranslatableWidget &&) = delete;

    // Sets the texts that the form does not know; texts set at construction
    // that must survive a language change are set here.
    virtual void retranslate() {}

    void addRetranslationHook(std::unique_ptr<RetranslationHook> hook) { m_hooks.push_back(std::move(hook)); }
    void addRetranslationHook(std::function<void()> function)
    {
        struct FunctionHook : RetranslationHook
        {
            explicit FunctionHook(std::function<void()> f) : function(std::move(f)) {}
            void retranslate() override { function(); }
            std::function<void()> function;
        };
        m_hooks.push_back(std::make_unique<FunctionHook>(std::move(function)));
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::LanguageChange: {
            const bool wasBlocked = this->blockSignals(true);
            ui.retranslateUi(this);
            retranslate();
            for (const std::unique_ptr<RetranslationHook> &hook : m_hooks)
                hook->retranslate();
            this->blockSignals(wasBlocked);
            break;
        }
        case QEvent::LayoutRequest: this->updateGeometry(); break;
        default: break;
        }
        return Base::event(event);
    }

    Form ui;

private:
    std::vector<std::unique_ptr<RetranslationHook>> m_hooks;
};

} // namespace Talvik
