#pragma once

// The JSON helper module: everything Sorvan reads or writes as JSON goes through it.
#include "foundation/JsonCodec.h"
#include "foundation/JsonDecoder.h"
#include "foundation/JsonEncoding.h"
#include "foundation/JsonError.h"
