/*
 * Builds and destroys the owned registry here, where platform::Registry is complete, as
 * unique_ptr's deleter needs.
 */
#include "calc/qt/CalcHost.h"

#include "platform/Registry.h"

BasicCalcHost::BasicCalcHost(std::string registryFile)
    : registry_(registryFile.empty() ? std::make_unique<platform::Registry>()
                                     : std::make_unique<platform::Registry>(std::move(registryFile)))
{
}

BasicCalcHost::~BasicCalcHost() = default;
