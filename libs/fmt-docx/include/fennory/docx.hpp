#pragma once

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"
#include "fennory/docx/reader.hpp"
#include "fennory/docx/remainder.hpp"
#include "fennory/docx/writer.hpp"
