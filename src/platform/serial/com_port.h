#pragma once

#include "platform/serial/port_settings.h"

#include <QObject>
#include <QSerialPort>
#include <functional>

class QTimer;

namespace vorna::serial {

// A serial port for a barcode reader: settings loaded from an INI file, opened and closed by the
// screen, incoming bytes handed on through dataReceived.
//
// Incoming data is handed on from the event loop, one step after Qt reports it, so a handler may
// run a modal window or close the port without the serial driver's own frames still on the stack.
// When the other end goes away (adapter unplugged, pseudo-terminal closed) the port closes itself
// and reports portLost once; with a reopen interval it then tries to open again until the device
// is back.
class ComPort : public QObject
{
    Q_OBJECT
public:
    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    const PortSettings& settings() const { return m_settings; }
    // Takes effect at the next open.
    void setSettings(const PortSettings& settings) { m_settings = settings; }
    QString port() const { return m_settings.port; }
    void setPort(const QString& port) { m_settings.port = port; }

    // Reads the port's keys from one section of an INI file (see PortSettings::load). The path may
    // be written the Windows way (".\PORT.INI"). A missing file leaves every setting as it is and
    // returns false. Takes effect at the next open.
    bool loadSettings(const QString& iniPath, const QString& section);

    // Opens the port with the current settings. On failure returns false, leaves the port closed
    // and keeps the reason in errorString(); afterOpen is not run. Opening an open port does
    // nothing and returns true.
    [[nodiscard]] bool open();
    // Closes the port, and stops trying to open a lost one again.
    void close();
    bool isOpen() const;
    // Why the last open failed, or why the port was lost (kept while it is tried again).
    QString errorString() const { return m_errorString; }

    // Runs right after every successful open, with the port open.
    std::function<void(ComPort&)> afterOpen;

    // Empties the driver's buffers in the directions asked. Emptying the input also tells
    // attached collectors (inputCleared), which drop the packet they were collecting. Returns
    // false when the port is not open (collectors are still told).
    bool clearBuffers(bool input, bool output);

    // After a loss, open() is tried again every interval (milliseconds) until it succeeds or
    // close() is called. 0, the default, leaves a lost port closed.
    void setReopenInterval(int msec);
    int reopenInterval() const { return m_reopenInterval; }
    // A lost port is being tried again.
    bool isReopening() const;

    // While on, NUL bytes are dropped from incoming data.
    void setDiscardNull(bool discard) { m_discardNull = discard; }
    bool discardNull() const { return m_discardNull; }

signals:
    void dataReceived(const QByteArray& data);
    void opened();
    void inputCleared();
    // The port was open and its device went away or failed to read; it has been closed.
    void portLost(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Hands incoming bytes on, after the NUL filter.
    void deliver(QByteArray data);

private:
    void readPending();
    void onError(QSerialPort::SerialPortError error);
    void watchForHangUp();
    void lose(const QString& reason);
    void applyLineLevels();

    QSerialPort* m_serial;
    QTimer* m_reopen;
    PortSettings m_settings;
    QString m_errorString;
    int m_reopenInterval = 0;
    quint64 m_opening = 0; // counts opens, so that a loss noticed late does not close a newer one
    bool m_discardNull = false;
};

} // namespace vorna::serial
