#include "platform/pump.h"

#include "platform/backend.h"
#include "platform/files.h"

void PumpHost() {
  ForgetFailuresNotRead();
  BackendPump();
}
