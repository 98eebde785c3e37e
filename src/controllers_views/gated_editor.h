#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Holds back the writes of an editor that changes often (a time edit being
// typed into): the first change of a burst opens a window of `delay`
// milliseconds and the value current at its end is committed once. Commits
// within 5 s of each other share a sequence number, so that a receiver may
// merge them. A value still held back when the editor goes is committed.
class GatedEditorBase : public QObject
{
    Q_OBJECT
public:
    explicit GatedEditorBase(QObject *parent = nullptr);

    int delay() const { return m_delay; }
    void setDelay(int milliseconds) { m_delay = milliseconds; }
    unsigned sequenceNumber() const { return m_sequence; }
    bool isPending() const { return m_pending; }

public slots:
    void commit();
    void incrementSequenceNumber() { ++m_sequence; }

protected:
    virtual void callCommit() = 0;
    // Before a value for another key: the old one goes out now.
    void switchKey();
    void startWindow();
    void commitBeforeDestruction();

    int m_delay = 250;
    bool m_pending = false;
    unsigned m_sequence = 0;
    QTimer m_delayTimer;
    QTimer m_sequenceTimer;
};

template<class K, class V>
class GatedEditor : public GatedEditorBase
{
public:
    using CommitFunction = std::function<void(const K &key, const V &value, unsigned sequence)>;

    explicit GatedEditor(QObject *parent = nullptr) : GatedEditorBase(parent) {}
    ~GatedEditor() override { commitBeforeDestruction(); }

    void setCommitFunction(CommitFunction function) { m_commit = std::move(function); }

    void setValue(const K &key, const V &value)
    {
        if (m_pending && !(key == m_key))
            switchKey();
        m_key = key;
        m_value = value;
        m_pending = true;
        startWindow();
    }

    const V &value() const { return m_value; }

protected:
    void callCommit() override
    {
        if (m_commit && m_pending)
            m_commit(m_key, m_value, m_sequence);
        m_pending = false;
    }

private:
    CommitFunction m_commit;
    V m_value{};
    K m_key{};
};
