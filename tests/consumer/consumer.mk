# SPDX-License-Identifier: BSL-1.0
# The consumer project built by a plain Makefile: the layer's flags and the
# standard it needs come from pkg-config.
# Run as: make -f consumer.mk OUT=<build directory> [CXX=<compiler>] [WARNINGS=<flags>]
OUT ?= build
WARNINGS ?= -Wall -Wextra -Wpedantic -Werror
LAYER_FLAGS := $(shell pkg-config --cflags error_chain)
LAYER_STANDARD := $(shell pkg-config --variable=cxx_standard error_chain)
ifeq ($(LAYER_STANDARD),)
$(error pkg-config does not find error_chain: set PKG_CONFIG_PATH)
endif
CXXFLAGS := -std=$(LAYER_STANDARD) $(WARNINGS) $(LAYER_FLAGS)

$(OUT)/consumer: project/main.cpp
	mkdir -p $(OUT)
	$(CXX) $(CXXFLAGS) -o $@ $<
