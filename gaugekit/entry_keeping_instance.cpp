#include "module.h"

constinit void* module_instance = nullptr;

extern "C" {

int __stdcall gaugekit_entry(void* instance, unsigned long reason, void* reserved);

// The entry point of modules that need their own file name later: it keeps
// the instance handle on every notification, then answers as every module
// does (calling the plain entry point also brings the exported records in).
int __stdcall gaugekit_entry_keeping_instance(void* instance, unsigned long reason, void* reserved)
{
    module_instance = instance;
    return gaugekit_entry(instance, reason, reserved);
}
}
