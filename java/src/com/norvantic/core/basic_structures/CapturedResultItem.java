package com.norvantic.core.basic_structures;

/** One item of a captured result; its type code names its subclass. */
public class CapturedResultItem {
    private int mType;
    private String mTaskName;
    private String mTargetROIDefName;

    public CapturedResultItem(int type, String taskName, String targetROIDefName) {
        mType = type;
        mTaskName = taskName;
        mTargetROIDefName = targetROIDefName;
    }

    public int getType() {
        return mType;
    }

    public String getTaskName() {
        return mTaskName;
    }

    public String getTargetROIDefName() {
        return mTargetROIDefName;
    }

    public void setType(int type) {
        mType = type;
    }

    public void setTaskName(String taskName) {
        mTaskName = taskName;
    }

    public void setTargetROIDefName(String targetROIDefName) {
        mTargetROIDefName = targetROIDefName;
    }
}
