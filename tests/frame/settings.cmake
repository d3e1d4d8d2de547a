# The settings window, printer model defaults, the paper list and the printer layer.
parumoka_test(settings_tests settei_model_defaults_test.cpp settei_window_test.cpp settei_handoff_test.cpp
  printer_catalog_test.cpp)
target_link_libraries(settings_tests PRIVATE frame)

# Against a private CUPS scheduler: a binary of its own, because the scheduler
# must be set up before the first CUPS call of the process.
parumoka_test(printer_cups_tests printer_cups_test.cpp)
target_link_libraries(printer_cups_tests PRIVATE frame render)
