import { Pool } from "pg";

export const db = new Pool();
export const users = () => fetch("/api/users");
