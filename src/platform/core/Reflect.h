#pragma once
// Everything a component's .cpp needs to register its fields and operations.
#include "platform/core/Codecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/TypeRegistryImpl.h"
