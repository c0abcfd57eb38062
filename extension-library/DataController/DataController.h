// DataController<T>: the process-wide save controller of one record type.
//
//   Instance()                 the one controller of T, made on first use
//   Initialize(type)           chooses the saver once; later calls are refused with a log line
//   ForceInitialize(type)      replaces the saver; the initialised flag stays as it was
//   Save / Load / Delete       through the saver, on the calling thread
//   SaveConcurrent / LoadConcurrent   on a new worker thread, joined at once; a failure on the
//                              worker is passed on to the caller after the join
//
// The first use without Initialize initialises with Json (and says so in the log). Every record
// type with the same saver kind shares one file. Meant for one thread at a time.
#pragma once

#include "extension-library/DataController/BinarySaver.h"
#include "extension-library/DataController/JsonSaver.h"
#include "extension-library/DataController/SaveType.h"

#include "platform/core/Log.h"

#include <exception>
#include <memory>
#include <string>
#include <thread>

namespace Extensions {

template <SaveRecord T> class DataController {
public:
    static DataController& Instance() {
        static DataController instance;
        return instance;
    }
    DataController(const DataController&) = delete;
    DataController& operator=(const DataController&) = delete;

    void Initialize(SaveType saveType) {
        if (isInitialized) {
            platform::Debug::Log("DataController is already initialized.");
            return;
        }
        isInitialized = true;
        InitSaver(saveType);
    }

    void ForceInitialize(SaveType saveType) { InitSaver(saveType); }

    void Save(const T& data) {
        InitializationCheck();
        CurrentSaver().Save(data);
    }
    // A null record fails with "Data cannot be null".
    void Save(const T* data) {
        InitializationCheck();
        CurrentSaver().Save(data);
    }
    T Load() {
        InitializationCheck();
        return CurrentSaver().Load();
    }
    void Delete() {
        InitializationCheck();
        CurrentSaver().Delete();
    }

    void SaveConcurrent(const T& data) { SaveConcurrent(&data); }
    void SaveConcurrent(const T* data) {
        InitializationCheck();
        RunOnWorker([this, data] { CurrentSaver().Save(data); });
    }
    T LoadConcurrent() {
        InitializationCheck();
        T result;
        RunOnWorker([this, &result] { result = CurrentSaver().Load(); });
        return result;
    }

private:
    DataController() = default;

    void InitSaver(SaveType saveType) {
        switch (saveType) {
        case SaveType::Json:
            dataSaver = std::make_unique<JsonSaver<T>>();
            return;
        case SaveType::Binary:
            dataSaver = std::make_unique<BinarySaver<T>>();
            return;
        }
        platform::Debug::LogError("DataController: unknown save type " +
                                  std::to_string(static_cast<int>(saveType)) + ", the saver is not changed");
    }

    void InitializationCheck() {
        if (isInitialized) return;
        platform::Debug::Log("DataController is not initialized, initializing with Json save type");
        Initialize(SaveType::Json);
    }

    // Initialised with an unknown save type and never given a saver: refuse clearly.
    ISaver<T>& CurrentSaver() {
        if (!dataSaver) {
            const std::string message =
                "DataController has no saver (it was initialized with an unknown save type); call "
                "ForceInitialize with Binary or Json";
            platform::Debug::LogError(message);
            throw DataError(DataError::Kind::NoSaver, message);
        }
        return *dataSaver;
    }

    // Runs `work` on a new thread and waits for it; its failure is rethrown here.
    template <class Work> static void RunOnWorker(Work work) {
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        worker.join();
        if (failure) std::rethrow_exception(failure);
    }

    std::unique_ptr<ISaver<T>> dataSaver;
    bool isInitialized = false;
};

} // namespace Extensions
