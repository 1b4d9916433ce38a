/*
 * Drops stale read failures before the backend paces the next pass.
 */
#include "platform/pump.h"

#include "platform/backend.h"
#include "platform/held_reads.h"

void PumpHost() {
  ForgetFailuresNotRead();
  BackendPump();
}
