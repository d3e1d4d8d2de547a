#include "platform/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

QString SingleInstance::default_name() { return QStringLiteral("parumoka-%1").arg(::getuid()); }

SingleInstance::SingleInstance(const QString& name) : server_(std::make_unique<QLocalServer>()) {
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    acquired_ = server_->listen(name);
}

SingleInstance::~SingleInstance() = default;

}  // namespace platform
