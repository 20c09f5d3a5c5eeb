#pragma once

#include "engine/Component.h"

// A marker component of the loader scene; it has no behaviour.
class LoaderInitializable : public engine::Behaviour<LoaderInitializable> {};
