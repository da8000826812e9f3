/*
 * Builds a dialog with a list of the serial devices present above a text field for the path. The
 * text field alone holds the answer: selecting a row copies its path there, typing changes it
 * directly, and Chosen() reads it back. Chosen() gives the field's text however the dialog was
 * closed, so the caller has to look at the dialog's result first.
 */
#include "dnc/qt/DeviceChoice.h"

#include "dnc/SerialDevices.h"
#include "platform/qt/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TDeviceChoice::TDeviceChoice(QWidget* owner, const QString& portName, const std::string& current) : QDialog(owner)
{
    setObjectName(QStringLiteral("DeviceChoice"));
    setWindowTitle(portName + QStringLiteral(" Device"));
    resize(460, 300);
    listDevices = new QListWidget(this);
    listDevices->setObjectName(QStringLiteral("listDevices"));
    for (const dnc::SerialDeviceChoice& d : dnc::ListSerialDevices()) {
        QString text = platform::fromUtf8(d.path);
        if (!d.target.empty())
            text += QStringLiteral("  ->  ") + platform::fromUtf8(d.target);
        auto* item = new QListWidgetItem(text, listDevices);
        // The row's text may also show the target, so the bare path is kept apart for the
        // selection handler.
        item->setData(Qt::UserRole, platform::fromUtf8(d.path));
    }
    // Starts with the current path, so OK without any change keeps it.
    txtDevice = new QLineEdit(platform::fromUtf8(current), this);
    txtDevice->setObjectName(QStringLiteral("txtDevice"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Serial devices present:")), 0, 0, 1, 3);
    grid->addWidget(listDevices, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Device:")), 2, 0);
    grid->addWidget(txtDevice, 2, 1, 1, 2);
    grid->addWidget(cmdOk, 3, 1);
    grid->addWidget(cmdCancel, 3, 2);
    grid->setColumnStretch(0, 1);
    // Only a chosen row replaces the path (not the row the list makes current on focus).
    connect(listDevices, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = listDevices->selectedItems();
        // An emptied selection leaves the field as it is.
        if (!chosen.isEmpty())
            txtDevice->setText(chosen.front()->data(Qt::UserRole).toString());
    });
    txtDevice->setFocus();
    // The first click of the pair has already selected the row, so its path is in the field.
    connect(listDevices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TDeviceChoice::Chosen() const
{
    // Blanks around a typed path are dropped; the result can be empty or a path that is not in the
    // list.
    return platform::toUtf8(txtDevice->text().trimmed());
}
